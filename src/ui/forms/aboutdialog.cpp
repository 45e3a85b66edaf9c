#include "ui/forms/aboutdialog.h"

#include "app/xapplication.h"
#include "data/tables.h"
#include "ui/forms/formbuilder.h"
#include "ui/forms/memoedit.h"
#include "ui/formsregistry.h"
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

// The program's sign, drawn when the logo picture is not there.
QPixmap drawnLogo()
{
    QPixmap pm(64, 64);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(238, 170, 40));
    p.drawEllipse(QRectF(4, 4, 56, 56));
    p.setBrush(QColor(255, 255, 255));
    p.drawEllipse(QRectF(14, 18, 12, 12));
    p.drawEllipse(QRectF(38, 18, 12, 12));
    p.setPen(QPen(QColor(255, 255, 255), 4, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(16, 22, 32, 26), 200 * 16, 140 * 16);
    return pm;
}

QString folderText(const QString &folder)
{
    return QDir::toNativeSeparators(folder);
}

// A logo named relative to the program folder, with either kind of separator.
QString logoPath(const QString &file)
{
    if (file.trimmed().isEmpty())
        return QString();
    const QString f = QString(file.trimmed()).replace(u'\\', u'/');
    if (QFileInfo(f).isAbsolute() || !goApp)
        return f;
    return QDir(QDir::fromNativeSeparators(goApp->capppath)).filePath(f);
}

} // namespace

bool openPromptOnKey(int key, Qt::KeyboardModifiers modifiers)
{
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
    auto *head = new QHBoxLayout;
    lay->addLayout(head);
    imgLogo = new QLabel(this);
    imgLogo->setObjectName(QStringLiteral("imgLogo"));
    imgLogo->setFixedSize(64, 64);
    imgLogo->setScaledContents(true); // the picture is shown stretched
    head->addWidget(imgLogo, 0, Qt::AlignTop);
    auto *lines = new QVBoxLayout;
    head->addLayout(lines, 1);
    auto label = [this](const char *name, QLayout *into) {
        auto *l = new QLabel(this);
        l->setObjectName(QString::fromLatin1(name));
        into->addWidget(l);
        return l;
    };
    lblAppName = label("lblAppName", lines);
    QFont big = lblAppName->font();
    big.setPointSizeF(big.pointSizeF() * 1.4);
    big.setBold(true);
    lblAppName->setFont(big);
    lblVersion = label("lblVersion", lines);
    lblVersion->installEventFilter(this);
    lblCopyright = label("lblCopyright", lines);
    lblTrademark = label("lblTrademark", lines);
    lblTrademark->setWordWrap(true);
    lblListLabel = label("lblListLabel", lines);
    lblListLabel->setWordWrap(true);
    lblListLabel->setVisible(false);
    auto *line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    lay->addWidget(line);
    auto *grid = new QGridLayout;
    lay->addLayout(grid);
    const struct
    {
        const char *name, *caption, *value;
        QLabel **label, **valueLabel;
    } rows[] = {{"lblProgramm", "Programm:", "lblAppPath", &lblProgramm, &lblAppPath},
                {"lblSystem", "System:", "lblNetPath", &lblSystem, &lblNetPath},
                {"lblDaten", "Daten:", "lblDataPath", &lblDaten, &lblDataPath}};
    int r = 0;
    for (const auto &row : rows) {
        auto *caption = new QLabel(QString::fromLatin1(row.caption), this);
        caption->setObjectName(QString::fromLatin1(row.name));
        caption->installEventFilter(this);
        auto *value = new QLabel(this);
        value->setObjectName(QString::fromLatin1(row.value));
        value->setMinimumWidth(300);
        grid->addWidget(caption, r, 0);
        grid->addWidget(value, r++, 1);
        *row.label = caption;
        *row.valueLabel = value;
    }
    lblProgramm->setCursor(Qt::PointingHandCursor);
    lblDaten->setCursor(Qt::PointingHandCursor);
    grid->setColumnStretch(1, 1);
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
    connect(cmdSysInfo, &QPushButton::clicked, this, [] {
        QString text = getopenfiles().join(u'\n');
        sysfrmmemoedit::edit(QStringLiteral("Offene Tabellen"), text);
    });
    resize(500, 280);
}

bool xaboutdialog::Init(bool skipAfterInit)
{
    if (!goApp) {
        MsgOk(QStringLiteral("Anwendungsklasse ist nicht vorhanden."));
        return false;
    }
    if (!xform::Init(skipAfterInit))
        return false;
    const QPixmap picture(logoPath(m_logoFile));
    imgLogo->setPixmap(picture.isNull() ? drawnLogo() : picture);
    const QString caption = goApp->caption().trimmed();
    setWindowTitle(QStringLiteral("Info ") + caption);
    lblAppName->setText(caption);
    QString version = QStringLiteral("Version ") + goApp->cversion;
    if (!goApp->cgebietsversion.trimmed().isEmpty())
        version += QStringLiteral(" (") + goApp->cgebietsversion.trimmed() + u')';
    if (goApp->loffline)
        version += QStringLiteral(" - Offline");
    lblVersion->setText(version);
    // The program has no rights notice of its own to show.
    lblCopyright->setVisible(!lblCopyright->text().trimmed().isEmpty());
    lblTrademark->setText(QStringLiteral("Alle Rechte vorbehalten"));
    lblListLabel->setText(QStringLiteral("Berichts- und Druckmodul: der Berichtsgenerator des Programms "
                                         "(Qt %1)")
                              .arg(QString::fromLatin1(qVersion())));
    lblListLabel->setVisible(true);
    lblAppPath->setText(folderText(goApp->capppath));
    lblNetPath->setText(folderText(goApp->cnetpath));
    lblDataPath->setText(folderText(goApp->cmanpath));
    return true;
}

void xaboutdialog::switchOffline()
{
    if (!goApp || goApp->loffline)
        return;
    MsgInfo(QStringLiteral("Offline-Modus aktiviert!"));
    goApp->loffline = true;
    lblVersion->setText(lblVersion->text() + QStringLiteral(" - Offline"));
    QFont f = lblVersion->font();
    f.setBold(true);
    lblVersion->setFont(f);
}

void xaboutdialog::showFolders()
{
    if (!goApp)
        return;
    MsgInfo(QStringList{QStringLiteral("Weitere Pfade:"),
                        QStringLiteral("Benutzer: ") + folderText(goApp->cuserpath),
                        QStringLiteral("Gruppe: ") + folderText(goApp->cgrouppath),
                        QStringLiteral("Dokumente: ") + folderText(goApp->cdocpath),
                        QStringLiteral("Temp.-Pfad:") + folderText(goApp->ctmppath),
                        QStringLiteral("Backup: ") + folderText(goApp->cbackuppath)}
                .join(u'\r'));
}

bool xaboutdialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == lblVersion && event->type() == QEvent::MouseButtonDblClick) {
        switchOffline();
        return true;
    }
    if (event->type() == QEvent::MouseButtonRelease && (watched == lblProgramm || watched == lblDaten) &&
        static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        showFolders();
        return true;
    }
    return xform::eventFilter(watched, event);
}

bool xaboutdialog::previewKey(int key, Qt::KeyboardModifiers modifiers)
{
    return openPromptOnKey(key, modifiers) || xform::previewKey(key, modifiers);
}

void registerAboutDialogForms(FormFactory &factory)
{
    registerForm<xaboutdialog, QString>(factory, QStringLiteral("xaboutdialog"));
}

} // namespace kita
