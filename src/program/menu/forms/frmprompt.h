#pragma once

#include "ui/forms/xform.h"

class QLineEdit;

namespace kita {

class xbutton;

// The administrator prompt: runs the named operations of the program (never typed text
// as code), a few reserved words, and the menus of the maintenance tools. It opens only
// in administrator mode.
class frmPrompt : public xform
{
    Q_OBJECT
public:
    frmPrompt();
    bool Init(bool skipAfterInit = false) override;

    // "Ausführen".
    void execute();
    // The actions menu (right click on "Ausführen", the actions button) and the tools
    // menu (right click on "Abbruch").
    void actionsMenu();
    void toolsMenu();

    QLineEdit *txtBefehl;
    xbutton *cmdAusfuehren;
    xbutton *cmdAktionen;
    xbutton *cmdAbbruch;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

// The operations of the prompt's actions menu that belong to it alone: "upReport" (the
// report layouts of a folder made independent of one printer) and "showOpenFiles" (the
// open tables in the memo window, and on the clipboard).
class CommandRegistry;
void registerPromptCommands(CommandRegistry &registry);

} // namespace kita
