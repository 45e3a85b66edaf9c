/*
 * Shows the program's information window and turns clicks on its labels into actions. The
 * constructor builds the labels through addInfoHead and keeps them in m_head; Init then fills them
 * from the application object. addInfoHead also makes the dialog the event filter of the version
 * line and the folder captions, which is how eventFilter gets their mouse events and passes them
 * on to switchOffline, showFolders, openIni or the forms registry.
 */
#include "ui/forms/infodialog.h"

#include "ui/forms/aboutdialog.h"
#include "ui/forms/controls.h"
#include "ui/forms/formbuilder.h"
#include "ui/forms/infohead.h"
#include "ui/formsregistry.h"
#include "ui/statuscontrol.h"
#include "util/appcontext.h"
#include "util/identity.h"
#include "util/messages.h"

#include <QDir>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QUrl>
#include <QVBoxLayout>

namespace kita {

xinfodialog::xinfodialog()
{
    presetDialog(*this, QStringLiteral("XInfoDialog"), QStringLiteral("Info"));
    lautocenter = true;
    auto *lay = new QVBoxLayout(this);
    imgLogo = new QLabel(this);
    imgLogo->setObjectName(QStringLiteral("imgLogo"));
    imgLogo->setPixmap(drawnLogo());
    imgLogo->setAlignment(Qt::AlignTop);
    // The logo must exist by now, since addInfoHead places it beside the text lines. The first
    // true asks for the build line, so lblBuild is not null here. The labels are children of the
    // dialog; the pointers below are mere copies of those in m_head.
    m_head = addInfoHead(this, lay, imgLogo, true, true);
    lblAppName = m_head.lblAppName;
    lblVersion = m_head.lblVersion;
    lblBuild = m_head.lblBuild;
    lblCopyright = m_head.lblCopyright;
    lblTrademark = m_head.lblTrademark;
    lblListLabel = m_head.lblListLabel;
    lblProgramm = m_head.lblProgramm;
    lblSystem = m_head.lblSystem;
    lblDaten = m_head.lblDaten;
    lblAppPath = m_head.lblAppPath;
    lblNetPath = m_head.lblNetPath;
    lblDataPath = m_head.lblDataPath;
    lay->addStretch(1);
    auto *buttons = new QHBoxLayout;
    lay->addLayout(buttons);
    const QList<xbutton *> b =
        addButtonRow(buttons, this,
                     {{QStringLiteral("cmdSysInfo"), QStringLiteral("&Systeminfo..."), QChar(), false, true},
                      {QStringLiteral("cmdOK"), QStringLiteral("OK"), QChar(), true}});
    cmdSysInfo = b[0];
    cmdOK = b[1];
    cmdOK->setDefault(true);
    connect(cmdOK, &QPushButton::clicked, this, &xform::closeForm);
    connect(cmdSysInfo, &QPushButton::clicked, this, &showOpenTables);
    resize(520, 300);
}

// Checks for the application object first, because fillInfoHead and the data line read from it;
// when it returns false the head is still unfilled.
bool xinfodialog::Init(bool skipAfterInit)
{
    const AppContext &ctx = appContext();
    if (!ctx.hasApplication()) {
        MsgOk(QStringLiteral("Anwendungsklasse ist nicht vorhanden."));
        return false;
    }
    if (!xform::Init(skipAfterInit))
        return false;
    setWindowTitle(QStringLiteral("Info ") + ctx.caption().trimmed());
    fillInfoHead(m_head);
    // Server mode names the database system and the database instead of a folder: dbms X and
    // database Y give X\Y.
    lblDataPath->setText(ctx.serverMode() ? ctx.dbms() + u'\\' + ctx.database()
                                          : folderText(ctx.path(Folder::Man)));
    // Copies the finished texts, so it has to follow both fillInfoHead and the data line.
    for (QLabel *l : {lblAppPath, lblNetPath, lblDataPath})
        l->setToolTip(l->text());
    return true;
}

void xinfodialog::switchOffline()
{
    switchInfoOffline(lblVersion);
}

void xinfodialog::showFolders()
{
    const struct
    {
        const char *caption;
        Folder folder;
    } rows[] = {{"Benutzerpfad:", Folder::User},     {"Gruppenpfad:", Folder::Group},
                {"SystemInIpfad:", Folder::SysIni},  {"Vorlagenpfad:", Folder::Vorlagen},
                {"Archivpfad:", Folder::DocArchive}, {"Backuppfad:", Folder::Backup},
                {"Temp.-Pfad:", Folder::Tmp},        {"Log/Protokoll-Pfad:", Folder::Log},
                {"Dokumentenpfad:", Folder::Doc}};
    QStringList pairs;
    // A pair is the caption, a line break and the folder; the join below puts a blank line between
    // pairs.
    for (const auto &row : rows)
        pairs << QString::fromLatin1(row.caption) + u'\r' + folderText(appContext().path(row.folder));
    MsgInfo(pairs.join(QStringLiteral("\r\r")));
}

void xinfodialog::openIni(const QString &file)
{
    appContext().openUrl(QUrl::fromLocalFile(QDir::fromNativeSeparators(file)).toString());
}

// Returning true ends the delivery of a handled click to its label; whatever is not handled here
// goes on to the base class.
bool xinfodialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == lblVersion && event->type() == QEvent::MouseButtonDblClick) {
        switchOffline();
        return true;
    }
    if (event->type() == QEvent::MouseButtonRelease) {
        // A release of any button but the right one counts as a left click below.
        const bool right = static_cast<QMouseEvent *>(event)->button() == Qt::RightButton;
        const QString ini = identity::iniFileName.toString();
        if (watched == lblProgramm && !right) {
            formsRegistry().doform(QStringLiteral("frmtabelleninfo"));
            return true;
        }
        if (watched == lblDaten) {
            // Folder and file name are joined as they stand, so path() has to end with a
            // separator.
            if (right)
                openIni(appContext().path(Folder::Group) + ini);
            else
                showFolders();
            return true;
        }
        if (watched == lblSystem && right) {
            openIni(appContext().path(Folder::SysIni) + ini);
            return true;
        }
    }
    return xform::eventFilter(watched, event);
}

void xinfodialog::changeEvent(QEvent *event)
{
    // While the dialog is active its caption stands in the status bar.
    if (event->type() == QEvent::ActivationChange)
        setStatusBarText(isActiveWindow() ? windowTitle() : QString());
    xform::changeEvent(event);
}

bool xinfodialog::previewKey(int key, Qt::KeyboardModifiers modifiers)
{
    // Once openPromptOnKey has taken the key, the base class no longer sees it.
    return openPromptOnKey(key, modifiers) || xform::previewKey(key, modifiers);
}

void registerInfoDialogForms(FormFactory &factory)
{
    registerForm<xinfodialog>(factory, QStringLiteral("XInfoDialog"));
}

} // namespace kita
