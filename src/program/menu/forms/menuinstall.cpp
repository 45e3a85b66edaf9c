#include "program/menu/forms/menuinstall.h"

#include "app/xapplication.h"
#include "program/menu/commands.h"
#include "program/menu/forms/apptoolbar.h"
#include "program/menu/forms/frmcreatedocumentation.h"
#include "program/menu/forms/frmprompt.h"
#include "program/menu/forms/frmstart.h"
#include "program/menu/forms/mainmenu.h"
#include "ui/forms/feetoolbar.h"
#include "ui/forms/mainwindow.h"
#include "ui/forms/uihost.h"

#include <QCoreApplication>
#include <QPointer>

namespace kita {

namespace {
QPointer<MainMenu> g_menu;
QPointer<xapptoolbar> g_toolbar;
} // namespace

MainMenu *programMainMenu()
{
    return g_menu;
}

xapptoolbar *programToolbar()
{
    return g_toolbar;
}

void installMainMenu(xapplication &app, UiHost &host)
{
    registerMenuCommands(commandRegistry());
    UiHost *h = &host;
    app.steps.mainmenu = [h] {
        MainWindow *main = h->ensureMainWindow();
        if (g_menu)
            return;
        g_menu = new MainMenu(main, mainMenuDefinition(), main);
        g_menu->build();
        g_toolbar = new xapptoolbar(main);
        // Where the user left it last time, docked at the top the first time.
        g_toolbar->restorewindowpos(main);
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, g_toolbar, [] {
            if (g_toolbar)
                g_toolbar->savewindowpos();
        });
        // The fee toolbar only with its switch lisextdtoolbar (off; no setting offers it).
        if (goApp && goApp->option(QStringLiteral("lisextdtoolbar")).toBool()) {
            auto *fees = new xextdtoolbar(main);
            fees->showcaptions(
                goApp->userini.getbool(QStringLiteral("Allgemein"), QStringLiteral("ShowToolbarCaption")));
            fees->restorewindowpos(main);
            QObject::connect(qApp, &QCoreApplication::aboutToQuit, fees, [fees] { fees->savewindowpos(); });
        }
    };
}

void registerMenuForms(FormFactory &factory)
{
    registerForm<frmPrompt>(factory, QStringLiteral("frmPrompt"));
    registerForm<frmcreatedocumentation>(factory, QStringLiteral("frmcreatedocumentation"));
}

void showStartScreen()
{
    frmStart screen(goApp ? goApp->capppath : QString());
    screen.run();
}

} // namespace kita
