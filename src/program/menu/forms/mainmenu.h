#pragma once

#include "program/menu/menudef.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>

class QAction;
class QMainWindow;
class QMenu;

namespace kita {

class CommandRegistry;
class MainWindow;

// The main menu built from its definition into a window's menu bar: build conditions
// are evaluated once, here; skip conditions each time a popup is shown.
class MainMenu : public QObject
{
    Q_OBJECT

public:
    // With a main window of the program its window menu serves as "Fenster".
    MainMenu(QMainWindow *window, MenuDefinition definition, QObject *parent = nullptr);
    ~MainMenu() override;

    // Builds the menu bar (replacing what it held).
    void build();

    // The popup of that name as built; nullptr when it was not built.
    QMenu *popup(const QString &name) const;
    // The pads in the order they stand.
    QList<QMenu *> pads() const { return m_pads; }
    // Applies the skip conditions and the changing captions of a popup (as showing it does).
    void refresh(QMenu *menu);
    const MenuDefinition &definition() const { return m_definition; }

private:
    struct Bound
    {
        QAction *action;
        const MenuItem *item;
    };
    QMenu *buildPopup(const QString &name, QWidget *parent);

    QPointer<QMainWindow> m_window;
    MenuDefinition m_definition;
    QList<QMenu *> m_pads;
    QHash<QString, QMenu *> m_popups; // lower-case names
    QHash<QMenu *, QList<Bound>> m_bound;
};

// Carries out a menu action: opens or starts a form (a form this version does not
// contain says so), runs a named operation or an import bar, or a toolkit action.
void runMenuAction(const MenuAction &action);

// Opens a form by name through the form opener (start: directly, a new instance);
// a name no module registered says that the function is not available. The result
// of a modal form.
Value openProgramForm(const QString &name, const QList<Value> &args = {}, bool start = false);

// The operations behind menu bars that this layer carries out itself, in the command
// registry (options dialog, help pages, update check, documents of a folder ...).
void registerMenuCommands(CommandRegistry &registry);

} // namespace kita
