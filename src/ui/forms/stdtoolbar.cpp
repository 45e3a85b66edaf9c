/*
 * Builds the standard toolbar and looks after the program's toolbars as a group. A click finds its
 * target when it happens: the active form through sendToActive, the focused control for the
 * clipboard keys, or the forms registry for tasks. In the other direction, applytoolbarstate and
 * resettoolbar set the buttons for the form in front. The manager makes toolbars on demand and
 * holds them by guarded pointers, so the free functions do nothing while the standard toolbar does
 * not exist.
 */
#include "ui/forms/stdtoolbar.h"

#include "ui/forms/feetoolbar.h"
#include "ui/forms/mainwindow.h"
#include "ui/forms/selectors.h"
#include "ui/forms/xform.h"
#include "ui/formsregistry.h"
#include "ui/hooks.h"
#include "ui/navigator.h"
#include "util/appcontext.h"
#include "util/options.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace kita {

namespace {

// The four navigation pictures of the icon theme.
QIcon navigationPicture(bool forward, bool toEnd)
{
    // Called before the look-up, because fromTheme searches the theme that is set at that moment.
    useIconTheme();
    return QIcon::fromTheme(forward ? (toEnd ? QStringLiteral("go-last") : QStringLiteral("go-next"))
                                    : (toEnd ? QStringLiteral("go-first") : QStringLiteral("go-previous")));
}

// Fetches the form at the time of the click, so the connections made once in the constructor serve
// whichever form is in front. Without an active form the click has no effect.
void sendToActive(const std::function<void(xform &)> &call)
{
    xform *f = activeForm();
    if (!f)
        return;
    appContext().guarded(QStringLiteral("xstdtoolbar"), [&] {
        call(*f);
        return true;
    });
}

// Ctrl+X, Ctrl+C or Ctrl+V to the control that has the focus.
void sendClipboardKey(Qt::Key key)
{
    QWidget *w = QApplication::focusWidget();
    if (!w)
        return;
    // Ctrl with a letter yields a control character, the letter's place in the alphabet: X gives
    // 24, C gives 3, V gives 22.
    const QString text = QString(QChar(key - Qt::Key_A + 1));
    QKeyEvent press(QEvent::KeyPress, key, Qt::ControlModifier, text);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::ControlModifier, text);
    // sendEvent delivers before it returns, which is why both events can live on the stack.
    QApplication::sendEvent(w, &press);
    QApplication::sendEvent(w, &release);
}

} // namespace

xstdtoolbarbutton::xstdtoolbarbutton(const QString &name, const QString &caption, const QString &tooltip,
                                     bool navigation, QWidget *parent)
    : xnavtoolbarbutton(name, caption, parent), m_navigation(navigation)
{
    setToolTip(tooltip);
    setIconSize(QSize(20, 20));
    // The clipboard buttons act on the control that keeps the focus.
    setFocusPolicy(Qt::NoFocus);
}

// A button outside the navigation group skips the navigation class's own rule and takes that of
// the plain toolbar button.
bool xstdtoolbarbutton::mayPress() const
{
    return m_navigation ? xnavtoolbarbutton::mayPress() : xtoolbarbutton::mayPress();
}

// Runs onrightclick when the right button is released inside an enabled button and mayPress
// agrees. Such a release is accepted even if nothing ran, so it goes no further; any other release
// is left to the base class.
void xstdtoolbarbutton::mouseReleaseEvent(QMouseEvent *e)
{
    if (e->button() == Qt::RightButton && rect().contains(e->position().toPoint())) {
        if (isEnabled() && onrightclick && mayPress())
            onrightclick();
        e->accept();
        return;
    }
    xnavtoolbarbutton::mouseReleaseEvent(e);
}

xstdtoolbar::xstdtoolbar(QWidget *parent) : xtoolbar(QStringLiteral("Standard"), parent)
{
    setMovable(true);
    setIconSize(QSize(20, 20));

    // Returns a click handler that carries its own copy of the kind, since it runs long after this
    // constructor has ended.
    auto print = [](const QString &kind) {
        return [kind] { sendToActive([kind](xform &f) { f.reports(kind); }); };
    };
    connect(add("cmdPrint", "Drucken", "Drucken (F8)", "print.bmp"), &QToolButton::clicked, this,
            print(QString()));
    connect(add("cmdPreview", "Vorschau", "Seitenansicht", "preview.bmp"), &QToolButton::clicked, this,
            print(QString()));
    connect(add("cmdSerbrief", "Serienbrief", "Serienbrief", "serbrief.bmp"), &QToolButton::clicked, this,
            print(QStringLiteral("S")));
    connect(add("cmdEtiketten", "Etiketten", "Etiketten", "etikett.bmp"), &QToolButton::clicked, this,
            print(QStringLiteral("E")));
    connect(add("cmdEmail", "E-Mail", "E-Mail-Adresse(n) in Zwischenablage kopieren", "email.bmp"),
            &QToolButton::clicked, this, print(QStringLiteral("M")));
    addSeparator();

    connect(add("cmdCut", "Ausschneiden", "Ausschneiden", "cut.bmp"), &QToolButton::clicked, this,
            [] { sendClipboardKey(Qt::Key_X); });
    connect(add("cmdCopy", "Kopieren", "Kopieren", "copy.bmp"), &QToolButton::clicked, this,
            [] { sendClipboardKey(Qt::Key_C); });
    connect(add("cmdPaste", "Einfügen", "Einfügen", "paste.bmp"), &QToolButton::clicked, this,
            [] { sendClipboardKey(Qt::Key_V); });
    addSeparator();

    connect(add("cmdFind", "Suchen", "Suchen", "find.bmp"), &QToolButton::clicked, this,
            [] { sendToActive([](xform &f) { f.search(); }); });
    addSeparator();

    struct Nav
    {
        const char *name, *caption, *tooltip, *action;
        bool forward, toEnd;
    };
    // The action goes to the form's navigate(), while the two flags only pick the picture: LAST
    // has both set and gets go-last, PRIOR has neither and gets go-previous.
    for (const Nav &n : {Nav{"cmdFirst", "Erster", "Erster Datensatz (Umschalt-F11)", "FIRST", false, true},
                         Nav{"cmdPrior", "Vorheriger", "Vorheriger Datensatz (F11)", "PRIOR", false, false},
                         Nav{"cmdNext", "Nächster", "Nächster Datensatz (F12)", "NEXT", true, false},
                         Nav{"cmdLast", "Letzter", "Letzter Datensatz (Umschalt-F12)", "LAST", true, true}}) {
        xstdtoolbarbutton *b = add(QString::fromLatin1(n.name), QString::fromUtf8(n.caption),
                                   QString::fromUtf8(n.tooltip), QString(), true);
        b->setIcon(navigationPicture(n.forward, n.toEnd));
        // Measured again, because add() took the width before the button had its picture.
        b->ncaptionwidth = std::max(24, b->sizeHint().width());
        const QString action = QString::fromLatin1(n.action);
        connect(b, &QToolButton::clicked, this,
                [action] { sendToActive([action](xform &f) { f.navigate(action); }); });
        // The right button moves on without the save question.
        b->onrightclick = [action] {
            sendToActive([action](xform &f) { f.navigate(action, QStringLiteral("NOPROMPT")); });
        };
    }
    addSeparator();

    xstdtoolbarbutton *b = add("cmdTasks", "Aufgaben", "Fällige Aufgaben anzeigen", "tasks.bmp");
    b->ctype = QStringLiteral("F");
    connect(b, &QToolButton::clicked, this,
            [] { formsRegistry().doform(QStringLiteral("sysdsfTasks"), {}); });
    // The right button opens the same list with the argument FAELLIG, the left one without
    // arguments.
    b->onrightclick = [] {
        formsRegistry().doform(QStringLiteral("sysdsfTasks"), {Value(QStringLiteral("FAELLIG"))});
    };
    b = add("cmdNewTask", "Neue Aufgabe", "Neue Aufgabe anlegen", "newtask.bmp");
    connect(b, &QToolButton::clicked, this, [] {
        // A form in front creates the task itself; with none, the task form is opened directly for
        // a new entry.
        if (activeForm())
            sendToActive([](xform &f) { f.createtask(); });
        else
            formsRegistry().doform(QStringLiteral("sysdemTask"), {Value(QStringLiteral("~NEW~"))});
    });
    cbotasks = new xcboselecttask(QStringLiteral("cbotasks"), this);
    // Choosing a task here must not mark a form as edited; the box's activated handler checks this
    // flag.
    cbotasks->lplacedinform = false;
    cbotasks->setMinimumWidth(300);
    cbotasks->setToolTip(QStringLiteral("Fällige Aufgaben"));
    // Inside a toolbar a widget is shown and hidden through its action, so the action is kept
    // under the box's name for setShown().
    QAction *a = addWidget(cbotasks);
    a->setObjectName(QStringLiteral("cbotasks"));
    m_actions.insert(QStringLiteral("cbotasks"), a);

    // Start with nothing to print, navigate or find. These calls look the buttons up by name, so
    // they have to come after all the add() calls.
    refreshprintbuttons(false, false, false, false, false);
    refreshnavigatorbuttons(true, true);
    refreshfindbuttons(false);
    aktualisiereTaskAuswahl();
}

// Creates a button and files its action under the same name, so that button() reaches the widget
// and setShown() the action. Without a picture name the caller sets the icon.
xstdtoolbarbutton *xstdtoolbar::add(const QString &name, const QString &caption, const QString &tooltip,
                                    const QString &picture, bool navigation)
{
    auto *b = new xstdtoolbarbutton(name, caption, tooltip, navigation, this);
    if (!picture.isEmpty())
        b->setIcon(toolbarPicture(picture, caption));
    b->ncaptionwidth = std::max(24, b->sizeHint().width());
    QAction *a = addWidget(b);
    a->setObjectName(name);
    m_actions.insert(name, a);
    return b;
}

// Gives null for an unknown name. The refresh methods use the result untested, so the names they
// ask for must be added in the constructor.
xstdtoolbarbutton *xstdtoolbar::button(const QString &name) const
{
    return findChild<xstdtoolbarbutton *>(name);
}

// A name that was not added counts as not shown.
bool xstdtoolbar::isButtonShown(const QString &name) const
{
    const QAction *a = m_actions.value(name);
    return a && a->isVisible();
}

void xstdtoolbar::setShown(const QString &name, bool shown)
{
    if (QAction *a = m_actions.value(name))
        a->setVisible(shown);
}

void xstdtoolbar::refreshprintbuttons(bool print, bool preview, bool serial, bool label, bool mail)
{
    button(QStringLiteral("cmdPrint"))->setEnabled(print);
    button(QStringLiteral("cmdPreview"))->setEnabled(preview);
    setShown(QStringLiteral("cmdSerbrief"), serial);
    setShown(QStringLiteral("cmdEtiketten"), label);
    setShown(QStringLiteral("cmdEmail"), mail);
}

void xstdtoolbar::refreshnavigatorbuttons(bool atfirst, bool atlast)
{
    button(QStringLiteral("cmdFirst"))->setEnabled(!atfirst);
    button(QStringLiteral("cmdPrior"))->setEnabled(!atfirst);
    button(QStringLiteral("cmdNext"))->setEnabled(!atlast);
    button(QStringLiteral("cmdLast"))->setEnabled(!atlast);
}

void xstdtoolbar::refreshfindbuttons(bool find)
{
    button(QStringLiteral("cmdFind"))->setEnabled(find);
}

// The list is queried only while tasks are on; switched off, the hidden box keeps its old rows.
void xstdtoolbar::aktualisiereTaskAuswahl()
{
    const bool on = opt::ltasks.value().toBool();
    setShown(QStringLiteral("cmdTasks"), on);
    setShown(QStringLiteral("cmdNewTask"), on);
    setShown(QStringLiteral("cbotasks"), on);
    if (on)
        cbotasks->setduetasks();
}

// ---------------------------------------------------------------- the manager

xtoolbars &toolbars()
{
    // Made at the first call and kept until the program ends.
    static xtoolbars manager;
    return manager;
}

// May be called again at any time, for instance to switch the captions: existing toolbars only get
// the new caption setting, and a stored place is restored just once, after creation. Without a
// main window nothing happens.
void xtoolbars::showtoolbar(bool captions)
{
    MainWindow *main = MainWindow::instance();
    if (!main)
        return;
    const bool made = !oToolbar;
    if (made)
        oToolbar = new xstdtoolbar(main);
    oToolbar->showcaptions(captions);
    if (made) {
        oToolbar->restorewindowpos(main);
        oToolbar->show();
    }
    // The maker may return null; the next call then tries again.
    if (!oProgToolbar && uiHooks().programToolbarMaker) {
        oProgToolbar = uiHooks().programToolbarMaker(main);
        if (oProgToolbar)
            oProgToolbar->restorewindowpos(main);
    }
    if (oProgToolbar)
        oProgToolbar->showcaptions(captions);
    if (lisextdtoolbar) {
        if (!oExtdToolbar) {
            oExtdToolbar = new xextdtoolbar(main);
            oExtdToolbar->restorewindowpos(main);
        }
        oExtdToolbar->showcaptions(captions);
    }
}

// Each place is saved before its toolbar is deleted. The guarded pointers then turn null by
// themselves, so a later showtoolbar() builds new toolbars.
void xtoolbars::releasetoolbar()
{
    for (xtoolbar *t : {static_cast<xtoolbar *>(oToolbar.data()), oProgToolbar.data(),
                        static_cast<xtoolbar *>(oExtdToolbar.data())}) {
        if (!t)
            continue;
        t->savewindowpos();
        delete t;
    }
}

void resettoolbar()
{
    if (xstdtoolbar *t = toolbars().oToolbar) {
        t->refreshprintbuttons(false, false, false, false, false);
        // Being at the first and the last entry at once disables all four navigation buttons.
        t->refreshnavigatorbuttons(true, true);
        t->refreshfindbuttons(false);
    }
}

void applytoolbarstate(const NavToolbarState &s)
{
    if (xstdtoolbar *t = toolbars().oToolbar) {
        t->refreshprintbuttons(s.print, s.preview, s.serial, s.label, s.mail);
        // The state says whether a move is possible, the method asks whether the end is reached,
        // hence the negation: first true and last false leave first and prior enabled, next and
        // last disabled.
        t->refreshnavigatorbuttons(!s.first, !s.last);
        t->refreshfindbuttons(s.find);
    }
}

void aktualisiereTaskAuswahl()
{
    if (xstdtoolbar *t = toolbars().oToolbar; t && opt::ltasks.value().toBool())
        t->aktualisiereTaskAuswahl();
}

} // namespace kita
