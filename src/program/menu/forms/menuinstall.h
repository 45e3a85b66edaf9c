#pragma once

namespace kita {

class FormFactory;
class MainMenu;
class UiHost;
class xapplication;
class xapptoolbar;

// The main menu and the program toolbar of the running program: the start step
// "mainmenu" builds both into the main window, once.
void installMainMenu(xapplication &app, UiHost &host);

// The menu and toolbar of the main window while it exists (nullptr before the step ran).
MainMenu *programMainMenu();
xapptoolbar *programToolbar();

// The start screen, until it has closed itself.
void showStartScreen();

// The forms of this layer that goApp.doform opens by name.
void registerMenuForms(FormFactory &factory);

} // namespace kita
