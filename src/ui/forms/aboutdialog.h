#pragma once

#include "ui/forms/infohead.h"
#include "ui/forms/xform.h"

class QLabel;
class QPushButton;

namespace kita {

// The older, smaller information dialog ("Info"): a logo picture given by file name,
// program, version, the program, shared and data folders; a click on "Programm:" or
// "Daten:" lists further folders, a double click on the version line switches to
// offline mode, Ctrl+Shift+D opens the administrator prompt.
class xaboutdialog : public xform
{
    Q_OBJECT

public:
    explicit xaboutdialog(const QString &logoFile = QString());
    bool Init(bool skipAfterInit = false) override;

    QLabel *imgLogo;
    QLabel *lblAppName;
    QLabel *lblVersion;
    QLabel *lblCopyright;
    QLabel *lblTrademark;
    QLabel *lblListLabel;
    QLabel *lblProgramm;
    QLabel *lblSystem;
    QLabel *lblDaten;
    QLabel *lblAppPath;
    QLabel *lblNetPath;
    QLabel *lblDataPath;
    QPushButton *cmdOK;
    QPushButton *cmdSysInfo;

    void switchOffline();
    void showFolders();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool previewKey(int key, Qt::KeyboardModifiers modifiers) override;

private:
    InfoHead m_head;
    QString m_logoFile;
};

// Ctrl+Shift+D of the information dialogs: the administrator prompt.
bool openPromptOnKey(int key, Qt::KeyboardModifiers modifiers);

// Registers "xaboutdialog" (its parameter: the logo picture's file).
void registerAboutDialogForms(FormFactory &factory);

} // namespace kita
