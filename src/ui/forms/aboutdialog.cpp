/*
 * Shows the program's info dialog with logo, version and folders. The constructor builds the
 * widgets and connects the buttons; Init then fills in the texts and the picture, largely from the
 * application context. eventFilter turns mouse actions on certain labels into switchOffline or
 * showFolders, and previewKey tries the prompt shortcut before the keys of xform.
 * registerAboutDialogForms makes the dialog known to the form factory.
 */
#include "ui/forms/aboutdialog.h"

#include "ui/forms/formbuilder.h"
#include "ui/forms/infohead.h"
#include "ui/formsregistry.h"
#include "util/appcontext.h"
#include "util/messages.h"

#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace kita {

namespace {

// A logo named relative to the program folder, with either kind of separator.
QString logoPath(const QString &file)
{
    if (file.trimmed().isEmpty())
        return QString();
    // Backslashes become slashes before the absolute check and the join. Without a program folder
    // the name is used as given, apart from that.
    const QString f = QString(file.trimmed()).replace(u'\\', u'/');
    const QString app = appContext().path(Folder::App);
    if (QFileInfo(f).isAbsolute() || app.isEmpty())
        return f;
    return QDir(QDir::fromNativeSeparators(app)).filePath(f);
}

} // namespace

bool openPromptOnKey(int key, Qt::KeyboardModifiers modifiers)
{
    // Other modifiers such as the keypad's are masked out. Alt stays in the mask, so
    // Ctrl+Shift+Alt+D does not match.
    const Qt::KeyboardModifiers held =
        modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    if (key != Qt::Key_D || held != (Qt::ShiftModifier | Qt::ControlModifier))
        return false;
    formsRegistry().doform(QStringLiteral("frmPrompt"));
    return true;
}

xaboutdialog::xaboutdialog(const QString &logoFile) : m_logoFile(logoFile)
{
    presetDialog(*this, QStringLiteral("xaboutdialog"), QStringLiteral("Info"));
    lautocenter = true;
    auto *lay = new QVBoxLayout(this);
    imgLogo = new QLabel(this);
    imgLogo->setObjectName(QStringLiteral("imgLogo"));
    imgLogo->setFixedSize(64, 64);
    imgLogo->setScaledContents(true); // the picture is shown stretched
    m_head = addInfoHead(this, lay, imgLogo, false, false);
    // The labels belong to the head that addInfoHead built; these members are only second pointers
    // to them, so both names change the same widget.
    lblAppName = m_head.lblAppName;
    lblVersion = m_head.lblVersion;
    lblCopyright = m_head.lblCopyright;
    lblTrademark = m_head.lblTrademark;
    lblListLabel = m_head.lblListLabel;
    lblProgramm = m_head.lblProgramm;
    lblSystem = m_head.lblSystem;
    lblDaten = m_head.lblDaten;
    lblAppPath = m_head.lblAppPath;
    lblNetPath = m_head.lblNetPath;
    lblDataPath = m_head.lblDataPath;
    // The hand marks the labels whose click eventFilter answers with showFolders.
    lblProgramm->setCursor(Qt::PointingHandCursor);
    lblDaten->setCursor(Qt::PointingHandCursor);
    lay->addStretch(1);
    auto *buttons = new QHBoxLayout;
    lay->addLayout(buttons);
    cmdSysInfo = new QPushButton(QStringLiteral("&Systeminfo..."), this);
    cmdSysInfo->setObjectName(QStringLiteral("cmdSysInfo"));
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    buttons->addStretch(1);
    buttons->addWidget(cmdSysInfo);
    buttons->addWidget(cmdOK);
    connect(cmdOK, &QPushButton::clicked, this, &xform::closeForm);
    connect(cmdSysInfo, &QPushButton::clicked, this, &showOpenTables);
    resize(500, 280);
}

bool xaboutdialog::Init(bool skipAfterInit)
{
    // Checked before xform::Init, so without an application nothing further is set up and the
    // dialog reports failure.
    if (!appContext().hasApplication()) {
        MsgOk(QStringLiteral("Anwendungsklasse ist nicht vorhanden."));
        return false;
    }
    if (!xform::Init(skipAfterInit))
        return false;
    const QPixmap picture(logoPath(m_logoFile));
    // A missing or unreadable file gives a null pixmap, and the drawn logo takes its place.
    imgLogo->setPixmap(picture.isNull() ? drawnLogo() : picture);
    setWindowTitle(QStringLiteral("Info ") + appContext().caption().trimmed());
    fillInfoHead(m_head);
    // Comes after fillInfoHead so that the Man folder is the text that stays in this label.
    lblDataPath->setText(folderText(appContext().path(Folder::Man)));
    return true;
}

void xaboutdialog::switchOffline()
{
    switchInfoOffline(lblVersion);
}

void xaboutdialog::showFolders()
{
    const AppContext &ctx = appContext();
    MsgInfo(QStringList{QStringLiteral("Weitere Pfade:"),
                        QStringLiteral("Benutzer: ") + folderText(ctx.path(Folder::User)),
                        QStringLiteral("Gruppe: ") + folderText(ctx.path(Folder::Group)),
                        QStringLiteral("Dokumente: ") + folderText(ctx.path(Folder::Doc)),
                        QStringLiteral("Temp.-Pfad:") + folderText(ctx.path(Folder::Tmp)),
                        QStringLiteral("Backup: ") + folderText(ctx.path(Folder::Backup))}
                .join(u'\r'));
}

bool xaboutdialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == lblVersion && event->type() == QEvent::MouseButtonDblClick) {
        switchOffline();
        return true;
    }
    // The type is tested first, as the cast holds only for mouse events. Returning true ends the
    // event here, so the label itself does not get it.
    if (event->type() == QEvent::MouseButtonRelease && (watched == lblProgramm || watched == lblDaten) &&
        static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        showFolders();
        return true;
    }
    return xform::eventFilter(watched, event);
}

bool xaboutdialog::previewKey(int key, Qt::KeyboardModifiers modifiers)
{
    // The || stops at a match, so xform does not see the shortcut.
    return openPromptOnKey(key, modifiers) || xform::previewKey(key, modifiers);
}

void registerAboutDialogForms(FormFactory &factory)
{
    registerForm<xaboutdialog, QString>(factory, QStringLiteral("xaboutdialog"));
}

} // namespace kita
