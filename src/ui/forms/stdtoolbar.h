#pragma once

#include "ui/forms/feetoolbar.h"
#include "ui/forms/toolbars.h"

#include <QHash>
#include <QPointer>
#include <functional>

class QMainWindow;

namespace kita {

class xcboselecttask;
struct NavToolbarState;

// A button of the standard toolbar that also answers the right mouse button.
class xstdtoolbarbutton : public xnavtoolbarbutton
{
    Q_OBJECT
public:
    xstdtoolbarbutton(const QString &name, const QString &caption, const QString &tooltip, bool navigation,
                      QWidget *parent = nullptr);
    std::function<void()> onrightclick;

protected:
    bool mayPress() const override;
    void mouseReleaseEvent(QMouseEvent *e) override;

private:
    bool m_navigation;
};

// The standard toolbar "Standard": printing of the form in front, the clipboard keys,
// its search, the four navigation buttons and the due tasks. Every button acts on the
// active form; the forms switch the buttons when they come to the front.
class xstdtoolbar : public xtoolbar
{
    Q_OBJECT
public:
    explicit xstdtoolbar(QWidget *parent = nullptr);

    // Print and preview enabled as the first two say; serial letter, labels and the
    // e-mail addresses to the clipboard shown as the other three say.
    void refreshprintbuttons(bool print, bool preview, bool serial, bool label, bool mail);
    // First and prior disabled at the first entry, next and last at the last.
    void refreshnavigatorbuttons(bool atfirst, bool atlast);
    void refreshfindbuttons(bool find);
    // The due-task list refilled; the task controls show only while tasks are on.
    void aktualisiereTaskAuswahl();

    xstdtoolbarbutton *button(const QString &name) const;
    // Shown, not hidden by the print refresh (a button hidden by its action stays
    // enabled in Qt, so visibility is asked here).
    bool isButtonShown(const QString &name) const;
    xcboselecttask *cbotasks = nullptr;

private:
    xstdtoolbarbutton *add(const QString &name, const QString &caption, const QString &tooltip,
                           const QString &picture, bool navigation = false);
    void setShown(const QString &name, bool shown);
    QHash<QString, QAction *> m_actions;
};

// The application's toolbar manager (`Toolbars`): the standard toolbar, the
// program's toolbar (made through uiHooks().programToolbarMaker) and the extended fee
// toolbar, each empty until shown.
class xtoolbars
{
public:
    QPointer<xstdtoolbar> oToolbar;
    QPointer<xtoolbar> oProgToolbar;
    QPointer<xextdtoolbar> oExtdToolbar;
    // The fee toolbar is left out unless this is set; nothing in the program sets it.
    bool lisextdtoolbar = false;

    // Makes the toolbars that do not exist yet in the main window, shows their button
    // captions as the flag says and places them where the user left them.
    void showtoolbar(bool captions);
    // Stores their places and drops all three.
    void releasetoolbar();
};
xtoolbars &toolbars();

// The toolbar state of the form base when a form comes to the front or leaves it:
// nothing to print, navigate or find.
void resettoolbar();
// Sets the standard toolbar's print, navigation and find buttons as the state says.
void applytoolbarstate(const NavToolbarState &s);

// Refills the standard toolbar's due-task list when tasks are on and the toolbar exists.
void aktualisiereTaskAuswahl();

} // namespace kita
