/*
 * Connects the menu with the program's start: commands and the toolbar maker are registered at
 * once, while the menu itself is built only when the application runs its mainmenu step. By then
 * the commands are in the registry that the entries call. Form registration and the start screen
 * are separate calls.
 */
#include "program/menu/forms/menuinstall.h"

#include "app/xapplication.h"
#include "program/menu/commands.h"
#include "program/menu/forms/apptoolbar.h"
#include "program/menu/forms/frmcreatedocumentation.h"
#include "program/menu/forms/frmprompt.h"
#include "program/menu/forms/frmstart.h"
#include "program/menu/forms/mainmenu.h"
#include "ui/forms/mainwindow.h"
#include "ui/forms/stdtoolbar.h"
#include "ui/forms/uihost.h"
#include "ui/hooks.h"
#include "util/options.h"

#include <QPointer>

namespace kita {

namespace {
// Null again when the main window, its parent, is deleted; the mainmenu step then builds a new
// menu.
QPointer<MainMenu> g_menu;
} // namespace

MainMenu *programMainMenu()
{
    return g_menu;
}

xapptoolbar *programToolbar()
{
    return qobject_cast<xapptoolbar *>(toolbars().oProgToolbar.data());
}

void installMainMenu(xapplication &app, UiHost &host)
{
    registerMenuCommands(commandRegistry());
    registerPromptCommands(commandRegistry());
    // The toolbar manager makes the program toolbar beside the standard toolbar.
    uiHooks().programToolbarMaker = [](QMainWindow *main) -> xtoolbar * { return new xapptoolbar(main); };
    // The step keeps this pointer, so the host must live as long as the step can be called.
    UiHost *h = &host;
    app.steps.mainmenu = [h] {
        MainWindow *main = h->ensureMainWindow();
        if (g_menu)
            return;
        g_menu = new MainMenu(main, mainMenuDefinition(), main);
        g_menu->build();
        // Where the user left them last time, docked at the top the first time.
        toolbars().showtoolbar(goApp && opt::toolbuttoncaptions.value(*goApp).toBool());
    };
}

void registerMenuForms(FormFactory &factory)
{
    registerForm<frmPrompt>(factory, QStringLiteral("frmPrompt"));
    registerForm<frmcreatedocumentation>(factory, QStringLiteral("frmcreatedocumentation"));
}

void showStartScreen()
{
    // Without an application object the folder is empty; the screen is destroyed once run() has
    // returned.
    frmStart screen(goApp ? goApp->capppath : QString());
    screen.run();
}

} // namespace kita
