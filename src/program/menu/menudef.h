#pragma once

#include "util/hookregistry.h"
#include "util/options.h"
#include "util/value.h"

#include <QList>
#include <QString>
#include <functional>

namespace kita {

// A condition of the menu; an empty one counts as "always" for existence and as
// "never" for disabling.
using MenuCondition = std::function<bool()>;

// What choosing a bar does.
struct MenuAction
{
    enum Kind {
        None,      // separators, bars whose popup opens by itself
        OpenForm,  // goApp.doform(target, args): an open form is brought to the front
        StartForm, // the form is started directly, without the form opener
        Command,   // a named operation of the command registry
        ImportBar, // the configurable import call of the numbered import bar
        Popup,     // the popup named target
        Standard,  // an action of the toolkit or the main window: undo, cut, copy,
                   // paste, selectall, quit, closeall, help
    };
    Kind kind = None;
    QString target;
    QList<Value> args;
    // Arguments taken when the bar is chosen (the current client group ...); when set
    // they replace args.
    std::function<QList<Value>()> argsAt;

    static MenuAction form(const QString &name, const QList<Value> &args = {})
    {
        return {OpenForm, name, args, {}};
    }
    static MenuAction start(const QString &name, const QList<Value> &args = {})
    {
        return {StartForm, name, args, {}};
    }
    static MenuAction command(const QString &name, const QList<Value> &args = {})
    {
        return {Command, name, args, {}};
    }
    static MenuAction popup(const QString &name) { return {Popup, name, {}, {}}; }
    static MenuAction standard(const QString &name) { return {Standard, name, {}, {}}; }
};

// One bar of a popup. The caption marks its access key with "\<" in front of the letter.
struct MenuItem
{
    QString caption;
    QString key;     // the key sequence in Qt's portable form ("Ctrl+P")
    QString keyText; // the shortcut as shown ("Strg+P")
    QString message; // the status-bar text while the bar is highlighted
    QString icon;
    QString right;        // the rights the skip condition tests, as "area right" pairs
    MenuCondition exists; // build condition, evaluated once
    MenuCondition skip;   // skip condition, evaluated whenever the popup is shown
    MenuAction action;
    bool separator = false;
    // A bar whose caption follows the current state (the first bar of "portal").
    std::function<QString()> dynamicCaption;

    bool isSeparator() const { return separator; }
};

struct MenuPopup
{
    QString name;
    QList<MenuItem> items;
};

struct MenuPad
{
    QString caption; // "\<Datei"
    QString message;
    MenuCondition exists;
    QString popup;
};

struct MenuDefinition
{
    QList<MenuPad> pads;
    QList<MenuPopup> popups;

    const MenuPopup *popup(const QString &name) const;
};

// The main menu of the program: every pad and bar with its conditions and action.
MenuDefinition mainMenuDefinition();

// The caption in the toolkit's notation: "\<" becomes "&", a literal "&" is doubled.
QString menuCaption(const QString &caption);
// The caption as shown, without the access-key mark.
QString plainCaption(const QString &caption);

// What the menu and the program toolbar ask of subsystems that keep the state: the
// number of clients the client manager counts, the open client's portal procedure, the
// state of the parent-app controller and of the standard toolbar's print and find
// buttons. Empty ones: the clients of the system tables are counted, there is no portal,
// the controller is inactive and printing and searching are not offered.
struct MenuServices
{
    std::function<int()> clientCount;
    std::function<QString()> portalProcedure;
    std::function<bool()> dorazedeActive;
    std::function<bool()> printEnabled;
    std::function<bool()> findEnabled;
    // What each client activation hands on: the client's portal setting to the portal
    // (goApp.setportal) and the parent-app controller's turn (goApp.setdorazede).
    std::function<void(const QString &portalverf)> setportal;
    std::function<void()> setdorazede;

    template <class V> void visit(V &&v) const
    {
        v("clientCount", clientCount);
        v("portalProcedure", portalProcedure);
        v("dorazedeActive", dorazedeActive);
        v("setportal", setportal);
        v("setdorazede", setdorazede);
        v("printEnabled", printEnabled);
        v("findEnabled", findEnabled);
    }
};
MenuServices &menuServices();

// The terms of the menu's conditions (the current user, the application and the options).
namespace menuterms {
bool locked(const QString &area);                       // the user's rights lock the area
bool denied(const QString &area, const QString &digit); // not allowed(area, digit)
bool lacks(const QString &area, const QString &letter); // not allowed(area, letter)
bool reader();
bool evaluationsOnly(); // the permission string is exactly "ZREPORT"
bool adminMode();
bool globalUser();
bool qarn();
bool serverData();
bool severalClients();
bool option(const OptionName &name); // a switch of the options object
QString optionText(const OptionName &name);
QString region();
QString portalProcedure(); // in capitals
} // namespace menuterms

// The clients of the current client group (all clients without client groups), client
// areas not counted, from the system tables of the current session.
int countClientsOfGroup();

// The configurable import bar n (1 to 5): caption and call, both trimmed; empty when
// either is not set.
struct ImportBar
{
    int number = 0;
    QString caption;
    QString call;
};
QList<ImportBar> importBars();
// Runs the call of an import bar through the command registry (never as code); a text
// that is no call of a registered operation says that the function is not available.
bool runImportCall(const QString &call);

// The page "Online-Hilfe im Browser" opens below the program folder; the edition
// firm's hosted installation keeps it in one place for all its programs.
QString webOnlineHelpFile(const QString &programFolder);

// The client's id at its portal ("" when none or unknown).
QString clientPortalId(qint64 mannr);

} // namespace kita
