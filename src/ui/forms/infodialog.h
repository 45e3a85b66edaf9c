#pragma once

#include "ui/forms/infohead.h"
#include "ui/forms/xform.h"

class QLabel;

namespace kita {

class xbutton;

// The program's information dialog ("Info"): program, version, build, the report
// layer, the program, shared and data folders; a click on "Programm:" opens the
// table information, on "Daten:" lists the further folders, a right click on
// "Daten:" or "System:" opens the group's or the system's ini file; a double
// click on the version line switches to offline mode for the rest of the run.
class xinfodialog : public xform
{
    Q_OBJECT

public:
    xinfodialog();
    bool Init(bool skipAfterInit = false) override;

    QLabel *imgLogo;
    QLabel *lblAppName;
    QLabel *lblVersion;
    QLabel *lblBuild;
    QLabel *lblCopyright;
    QLabel *lblTrademark;
    QLabel *lblListLabel;
    QLabel *lblProgramm;
    QLabel *lblSystem;
    QLabel *lblDaten;
    QLabel *lblAppPath;
    QLabel *lblNetPath;
    QLabel *lblDataPath;
    xbutton *cmdOK;
    xbutton *cmdSysInfo;

    void switchOffline();
    void showFolders();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;
    // Ctrl+Shift+D opens the administrator prompt.
    bool previewKey(int key, Qt::KeyboardModifiers modifiers) override;

private:
    InfoHead m_head;
    void openIni(const QString &file);
};

// Registers "XInfoDialog".
void registerInfoDialogForms(FormFactory &factory);

} // namespace kita
