#include "ui/forms/infodialog.h"

#include "app/xapplication.h"
#include "ui/forms/aboutdialog.h"
#include "ui/forms/controls.h"
#include "ui/forms/formbuilder.h"
#include "ui/forms/infohead.h"
#include "ui/formsregistry.h"
#include "ui/statuscontrol.h"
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

bool xinfodialog::Init(bool skipAfterInit)
{
    if (!goApp) {
        MsgOk(QStringLiteral("Anwendungsklasse ist nicht vorhanden."));
        return false;
    }
    if (!xform::Init(skipAfterInit))
        return false;
    setWindowTitle(QStringLiteral("Info ") + goApp->caption().trimmed());
    fillInfoHead(m_head);
    lblDataPath->setText(goApp->lserverdb ? goApp->cdbms + u'\\' + goApp->cdatabase
                                          : folderText(goApp->cmanpath));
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
    if (!goApp)
        return;
    const struct
    {
        const char *caption;
        QString folder;
    } rows[] = {{"Benutzerpfad:", goApp->cuserpath},     {"Gruppenpfad:", goApp->cgrouppath},
                {"SystemInIpfad:", goApp->csysinipath},  {"Vorlagenpfad:", goApp->cvorlagenpath},
                {"Archivpfad:", goApp->cdocarchivepath}, {"Backuppfad:", goApp->cbackuppath},
                {"Temp.-Pfad:", goApp->ctmppath},        {"Log/Protokoll-Pfad:", goApp->clogpath},
                {"Dokumentenpfad:", goApp->cdocpath}};
    QStringList pairs;
    for (const auto &row : rows)
        pairs << QString::fromLatin1(row.caption) + u'\r' + folderText(row.folder);
    MsgInfo(pairs.join(QStringLiteral("\r\r")));
}

void xinfodialog::openIni(const QString &file)
{
    if (goApp && goApp->steps.openurl)
        goApp->steps.openurl(QUrl::fromLocalFile(QDir::fromNativeSeparators(file)).toString());
}

bool xinfodialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == lblVersion && event->type() == QEvent::MouseButtonDblClick) {
        switchOffline();
        return true;
    }
    if (event->type() == QEvent::MouseButtonRelease && goApp) {
        const bool right = static_cast<QMouseEvent *>(event)->button() == Qt::RightButton;
        const QString ini = identity::iniFileName.toString();
        if (watched == lblProgramm && !right) {
            formsRegistry().doform(QStringLiteral("frmtabelleninfo"));
            return true;
        }
        if (watched == lblDaten) {
            if (right)
                openIni(goApp->cgrouppath + ini);
            else
                showFolders();
            return true;
        }
        if (watched == lblSystem && right) {
            openIni(goApp->csysinipath + ini);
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
    return openPromptOnKey(key, modifiers) || xform::previewKey(key, modifiers);
}

void registerInfoDialogForms(FormFactory &factory)
{
    registerForm<xinfodialog>(factory, QStringLiteral("XInfoDialog"));
}

} // namespace kita
