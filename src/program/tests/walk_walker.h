#pragma once

// Walks the started program as a user tries it out: every menu bar, toolbar button, list
// button and command of the administrator prompt in turn. Each must open a window (which
// is closed again), show that it ran, or say that this version does not contain it. What
// does not is written down with the reason; the test compares that with the list kept
// beside it, so that the list only shrinks as the program grows.

#include "app/xapplication.h"
#include "program/menu/forms/apptoolbar.h"
#include "program/menu/forms/mainmenu.h"
#include "program/menu/forms/menuinstall.h"
#include "support/widgets.h"
#include "ui/forms/commandpanel.h"
#include "ui/forms/mainwindow.h"
#include "ui/forms/selectlistmodul.h"
#include "ui/forms/stdtoolbar.h"
#include "ui/forms/toolbars.h"
#include "ui/forms/xform.h"
#include "ui/formsregistry.h"
#include "ui/notavailable.h"
#include "util/scriptedprompter.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QTableView>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <iostream>
#include <memory>

namespace kita::test::walk {

// One thing the user can choose.
struct Step
{
    QString path;              // "Menü Datei › Mandantenverwaltung"
    std::function<void()> act; // chooses it
    // The answers that cancel a command which legitimately asks something first.
    std::function<void(ScriptedPrompter &)> script;
    // Before the choice: the state the command works on.
    std::function<void()> prepare;
    // For a command that opens nothing: whether it visibly did its work.
    std::function<bool()> ran;
    // Prompts that lead to the entry (the menu it is chosen from), not its answer.
    int routePrompts = 0;
    // It starts a new record: closing it untouched asks whether to save, and "Nein" is
    // the answer that cancels it.
    bool creates = false;
    // The file a save dialog of the step is answered with; "" cancels it.
    QString saveAs;
};

// The step's scripted answers, and its save dialog answered with its file.
class WalkPrompter : public ScriptedPrompter
{
public:
    QString saveAs;
    QString saveFile(const QString &, const QStringList &, const QString &) override { return saveAs; }
};

// The window of a form the registry holds.
inline QWidget *widgetOf(ManagedForm *f)
{
    return f ? qobject_cast<QWidget *>(f->object()) : nullptr;
}

inline QString plain(QString caption)
{
    const qsizetype tab = caption.indexOf(u'\t');
    if (tab >= 0)
        caption.truncate(tab);
    caption.remove(u'&');
    return caption.trimmed();
}

class Walker
{
public:
    // The outcome of each entry that did not do its work, as "path<TAB>reason".
    QStringList observed;
    // Every entry with what it did (for the test's output).
    QStringList trace;
    // What the program asked the desktop to open (addresses, programs, files to print).
    QStringList desktop;
    // Names of the shots taken of a window an entry opened: path -> file stem.
    QHash<QString, QString> shots;

    // Takes over the steps that would start programs of the desktop.
    void catchDesktop(xapplication &app)
    {
        app.steps.openurl = [this](const QString &url) {
            desktop << url;
            return true;
        };
        app.steps.startprogram = [this](const QString &program, const QStringList &args) {
            desktop << program + u' ' + args.join(u' ');
            return true;
        };
        app.steps.printfile = [this](const QString &file) {
            desktop << QStringLiteral("lp ") + file;
            return true;
        };
    }

    // Runs one step and records its outcome.
    void run(const Step &s)
    {
        if (m_done.contains(s.path))
            return;
        m_done.insert(s.path);
        WalkPrompter sp;
        sp.saveAs = s.saveAs;
        if (s.script)
            s.script(sp);
        QStringList dialogs;
        QStringList askedOnClose;
        QList<ManagedForm *> before;
        QSet<QWidget *> windowsBefore;
        qsizetype desktopBefore = 0;
        {
            // What the preparation brings up (a list in front searches again) is the
            // step's as well.
            ScopedPrompter use(&sp);
            if (s.prepare)
                s.prepare();
            before = formsRegistry().openForms();
            for (QWidget *w : QApplication::topLevelWidgets())
                if (w->isVisible())
                    windowsBefore.insert(w);
            desktopBefore = desktop.size();
            Closer closer(&dialogs, shots.value(s.path));
            s.act();
            QApplication::processEvents();
            askedOnClose = closer.asked;
        }
        // The windows it opened, then the lists among them walked.
        QList<ManagedForm *> opened;
        for (ManagedForm *f : formsRegistry().openForms())
            if (!before.contains(f))
                opened << f;
        QStringList names;
        for (ManagedForm *f : std::as_const(opened))
            names << f->name();
        QList<QPointer<QWidget>> windows;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible() && !windowsBefore.contains(w) && !qobject_cast<QMenu *>(w) &&
                !w->inherits("QTipLabel")) {
                windows << w;
                names << QStringLiteral("Fenster ") + w->windowTitle();
            }
        if (!opened.isEmpty() && shots.contains(s.path))
            renderPng(widgetOf(opened.first()), shots.value(s.path));

        const QString outcome = judge(s, sp, dialogs, names, desktop.size() > desktopBefore);
        trace << s.path + QStringLiteral(" -> ") + outcome;
        if (qEnvironmentVariableIsSet("KITA_WALK_TRACE"))
            std::cerr << trace.last().toStdString() << std::endl;
        if (!outcome.startsWith(u'+'))
            observed << s.path + u'\t' + outcome;
        if (!s.creates)
            for (const QString &a : std::as_const(askedOnClose))
                note(s.path, QStringLiteral("fragt beim Schließen ohne Änderung: ") + a);

        for (ManagedForm *f : std::as_const(opened))
            if (formsRegistry().openForms().contains(f))
                if (QWidget *w = widgetOf(f); w && hasPanel(w))
                    walkList(f, s.path);
        closeAll(before, s.path, s.creates);
        for (const QPointer<QWidget> &w : windows)
            if (w && w->isVisible())
                w->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Every bar of the menu bar, popups followed; bars named in skip are left out (they
    // are walked on their own).
    void walkMenu(const QSet<QString> &skip, const QHash<QString, Step> &special)
    {
        MainMenu *menu = programMainMenu();
        ASSERT_NE(menu, nullptr);
        // The window menu's other bars are the open windows.
        m_windowMenu = menu->popup(QStringLiteral("window"));
        for (QMenu *pad : menu->pads())
            walkPopup(menu, pad, QStringLiteral("Menü ") + plain(pad->title()), skip, special);
    }

    // Every shown button of the program toolbar, and the right click where it has one.
    void walkToolbar(const QHash<QString, Step> &special)
    {
        xapptoolbar *bar = programToolbar();
        ASSERT_NE(bar, nullptr);
        bar->refreshstate();
        for (QAction *a : bar->actions()) {
            auto *b = qobject_cast<xappbutton *>(bar->widgetForAction(a));
            if (!b || !a->isVisible())
                continue;
            const QString path = QStringLiteral("Leiste ") + plain(b->ccaption);
            if (!b->isEnabled()) {
                trace << path + QStringLiteral(" -> gesperrt");
                continue;
            }
            QPointer<xappbutton> button = b;
            Step s = special.value(path);
            s.path = path;
            s.act = [button] {
                if (button)
                    QTest::mouseClick(button, Qt::LeftButton);
            };
            run(s);
            if (b->onrightclick) {
                Step r = special.value(path + QStringLiteral(" (rechts)"));
                r.path = path + QStringLiteral(" (rechts)");
                r.act = [button] {
                    if (button)
                        QTest::mouseClick(button, Qt::RightButton);
                };
                run(r);
            }
        }
    }

    // Fails the test when the entries that did not do their work differ from the list;
    // with KITA_WALK_WRITE_LIST=1 the list is written from what was seen instead.
    void compare(const QString &listFile)
    {
        QStringList seen = observed;
        seen.sort();
        if (qEnvironmentVariable("KITA_WALK_WRITE_LIST") == u"1") {
            QFile f(listFile);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << listFile.toStdString();
            f.write("# The entries of the program walk that do not (yet) do their work, with what they\n"
                    "# did instead. The walk fails for an entry missing here and for one listed here\n"
                    "# that now works; KITA_WALK_WRITE_LIST=1 writes the list from a walk.\n");
            for (const QString &line : std::as_const(seen))
                f.write(line.toUtf8() + '\n');
            return;
        }
        QFile f(listFile);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << listFile.toStdString();
        QStringList listed;
        for (const QString &line : QString::fromUtf8(f.readAll()).split(u'\n'))
            if (!line.trimmed().isEmpty() && !line.startsWith(u'#'))
                listed << line;
        QStringList missing, nowWorking;
        for (const QString &line : std::as_const(seen))
            if (!listed.contains(line))
                missing << line;
        for (const QString &line : std::as_const(listed))
            if (!seen.contains(line))
                nowWorking << line;
        EXPECT_TRUE(missing.isEmpty()) << "entries that do not work and are not on the list:\n"
                                       << missing.join(u'\n').toStdString();
        EXPECT_TRUE(nowWorking.isEmpty()) << "entries on the list that now work (or fail otherwise):\n"
                                          << nowWorking.join(u'\n').toStdString();
    }

private:
    // Closes what comes up modally while a step runs, and records what it was; a popup
    // menu of the program is dismissed.
    class Closer
    {
    public:
        // What asked when it was closed.
        QStringList asked;

        Closer(QStringList *seen, const QString &shot) : m_seen(seen), m_shot(shot)
        {
            m_timer.setInterval(5);
            QObject::connect(&m_timer, &QTimer::timeout, [this] { look(); });
            m_timer.start();
        }
        ~Closer() { m_timer.stop(); }

    private:
        void look()
        {
            if (QWidget *popup = QApplication::activePopupWidget()) {
                popup->close();
                return;
            }
            QWidget *w = QApplication::activeModalWidget();
            if (!w)
                return;
            if (!m_known.contains(w)) {
                m_known.insert(w, 0);
                const QString kind = qobject_cast<QMessageBox *>(w) ? QStringLiteral("Meldungsfenster ")
                                                                    : QStringLiteral("Dialog ");
                *m_seen << kind + w->windowTitle();
                if (!m_shot.isEmpty() && m_seen->size() == 1)
                    renderPng(w, m_shot);
            }
            // First as a user closes a window; a window that stays is then rejected.
            const int tries = ++m_known[w];
            if (tries == 1) {
                // Nothing was typed: a form that asks to save gets "Nein".
                ScriptedPrompter sp;
                sp.expectChoice(saveQuestion(), QStringLiteral("N"));
                const QString title = w->windowTitle();
                {
                    ScopedPrompter use(&sp);
                    w->close();
                }
                if (!sp.prompts().isEmpty())
                    asked << title + QStringLiteral(": ") + firstLine(sp.prompts().first().text);
            } else if (auto *d = qobject_cast<QDialog *>(w))
                d->reject();
            else
                w->hide();
        }

        QStringList *m_seen;
        QString m_shot;
        QTimer m_timer;
        QHash<QWidget *, int> m_known;
    };

    // The question on leaving a changed record ("Möchten Sie die Änderungen speichern?") and
    // on leaving a new one nobody typed into ("Möchten Sie den neuen Eintrag speichern?").
    static QString saveQuestion() { return QStringLiteral(" speichern?"); }

    // A fault seen beside the step's outcome.
    void note(const QString &path, const QString &what)
    {
        observed << path + u'\t' + what;
        trace << path + QStringLiteral(" -> ") + what;
        if (qEnvironmentVariableIsSet("KITA_WALK_TRACE"))
            std::cerr << trace.last().toStdString() << std::endl;
    }

    static bool hasPanel(QWidget *w) { return w->findChild<xcommandpanelbase *>() != nullptr; }

    QString judge(const Step &s, const ScriptedPrompter &sp, const QStringList &dialogs,
                  const QStringList &windows, bool desktopUsed)
    {
        for (const ScriptedPrompter::Prompt &p : sp.prompts())
            if (p.text.contains(notAvailableText()))
                return QStringLiteral("nicht verfügbar");
        for (const QString &d : dialogs)
            if (d.startsWith(QStringLiteral("Meldungsfenster")))
                return d + QStringLiteral(" (ohne den Prompter)");
        if (!sp.unexpected().isEmpty())
            return QStringLiteral("Meldung: ") + firstLine(sp.unexpected().first());
        if (!sp.pending().isEmpty())
            return QStringLiteral("erwartete Frage kam nicht: ") + firstLine(sp.pending().first());
        if (!dialogs.isEmpty())
            return QStringLiteral("+ ") + dialogs.join(QStringLiteral(", "));
        if (!windows.isEmpty())
            return QStringLiteral("+ ") + windows.join(QStringLiteral(", "));
        if (desktopUsed)
            return QStringLiteral("+ ") + desktop.last();
        if (s.ran && s.ran())
            return QStringLiteral("+ ausgeführt");
        if (sp.prompts().size() > s.routePrompts)
            return QStringLiteral("+ Antwort: ") + firstLine(sp.prompts().at(s.routePrompts).text);
        return QStringLiteral("stumm");
    }

    // The first line of a prompt (what follows, a server's error detail, differs from run to run).
    static QString firstLine(const QString &text)
    {
        static const QRegularExpression lineEnd(QStringLiteral("[\r\n]"));
        QString t = text.trimmed().section(lineEnd, 0, 0).simplified();
        return t.size() > 120 ? t.left(120) + QStringLiteral("…") : t;
    }

    void walkPopup(MainMenu *menu, QMenu *popup, const QString &path, const QSet<QString> &skip,
                   const QHash<QString, Step> &special)
    {
        menu->refresh(popup);
        for (QAction *a : popup->actions()) {
            if (a->isSeparator())
                continue;
            const QString here = path + QStringLiteral(" › ") + plain(a->text());
            if (a->menu() && a->isEnabled()) {
                walkPopup(menu, a->menu(), here, skip, special);
                continue;
            }
            if (skip.contains(here) || (m_windowMenu && popup == m_windowMenu && !special.contains(here)))
                continue;
            if (!a->isEnabled()) {
                trace << here + QStringLiteral(" -> gesperrt");
                continue;
            }
            Step s = special.value(here);
            s.path = here;
            // Popups that follow the open windows make their bars anew: the bar is
            // looked up when it is chosen.
            QPointer<QMenu> in = popup;
            const QString caption = plain(a->text());
            s.act = [in, caption] {
                if (in)
                    for (QAction *b : in->actions())
                        if (!b->isSeparator() && plain(b->text()) == caption) {
                            b->trigger();
                            return;
                        }
            };
            run(s);
        }
    }

    // The buttons of a list: search first (all entries), then with the first entry chosen
    // each other button, the standard toolbar's while the list is in front, closing last.
    void walkList(ManagedForm *f, const QString &openedBy)
    {
        QWidget *w = widgetOf(f);
        auto *panel = w ? w->findChild<xcommandpanelbase *>() : nullptr;
        if (!panel || m_lists.contains(f->name().toLower()))
            return;
        m_lists.insert(f->name().toLower());
        const QString path = QStringLiteral("Liste ") + f->name();
        trace << path + QStringLiteral(" (geöffnet mit ") + openedBy + u')';
        QPointer<QWidget> list = w;
        const auto front = [f, list] {
            if (list && formsRegistry().openForms().contains(f))
                f->activate();
            QApplication::processEvents();
        };
        const auto rows = [list] {
            auto *slm = list ? list->findChild<xselectlistmodul *>() : nullptr;
            return slm && slm->lstList && slm->lstList->model() ? slm->lstList->model()->rowCount() : 0;
        };
        const auto chooseFirst = [list] {
            auto *slm = list ? list->findChild<xselectlistmodul *>() : nullptr;
            if (!slm || !slm->lstList || !slm->lstList->model() || slm->lstList->model()->rowCount() == 0)
                return;
            const QModelIndex first = slm->lstList->model()->index(0, 0);
            QTest::mouseClick(slm->lstList->viewport(), Qt::LeftButton, Qt::NoModifier,
                              slm->lstList->visualRect(first).center());
        };
        QList<QPointer<QPushButton>> buttons;
        bool hasSearch = false;
        for (QPushButton *b : panel->findChildren<QPushButton *>()) {
            buttons << b;
            hasSearch = hasSearch || b->objectName() == u"cmdSearch";
        }
        const auto press = [&](const QString &name) {
            for (const QPointer<QPushButton> &b : buttons) {
                if (!b || b->objectName() != name)
                    continue;
                {
                    // Whether it is offered follows the list in front and its chosen entry.
                    ScriptedPrompter quiet;
                    quiet.allowMessages();
                    ScopedPrompter use(&quiet);
                    front();
                    chooseFirst();
                }
                if (!b)
                    return;
                const QString here =
                    path + QStringLiteral(" › ") + plain(b->text()) + QStringLiteral(" (") + name + u')';
                if (!b->isVisible() || !b->isEnabled()) {
                    trace << here + QStringLiteral(" -> gesperrt");
                    return;
                }
                // A list's own answer for a button comes before the one all lists share.
                const QString own = f->name().toLower() + u'/' + name;
                Step s = m_listSteps.contains(own) ? m_listSteps.value(own) : m_listSteps.value(name);
                if (name == u"cmdClose")
                    s.ran = [f] { return !formsRegistry().openForms().contains(f); };
                else if (name == u"cmdNewSearch")
                    s = newSearch(list, panel, rows);
                else if (rows() == 0 && m_emptyListSteps.contains(name))
                    s = m_emptyListSteps.value(name);
                s.path = here;
                s.prepare = [front, chooseFirst, prepare = s.prepare] {
                    front();
                    chooseFirst();
                    if (prepare)
                        prepare();
                };
                QPointer<QPushButton> button = b;
                s.act = [button] {
                    if (button)
                        QTest::mouseClick(button, Qt::LeftButton);
                };
                run(s);
            }
        };
        press(QStringLiteral("cmdSearch"));
        QStringList rest;
        for (const QPointer<QPushButton> &b : buttons)
            if (b && b->objectName() != u"cmdSearch" && b->objectName() != u"cmdClose")
                rest << b->objectName();
        for (const QString &name : std::as_const(rest))
            press(name);
        // The standard toolbar acts on the form in front.
        if (xstdtoolbar *bar = toolbars().oToolbar) {
            for (const char *n :
                 {"cmdPrint", "cmdPreview", "cmdSerbrief", "cmdEtiketten", "cmdEmail", "cmdFind"}) {
                {
                    // Whether it is offered follows the list in front.
                    ScriptedPrompter quiet;
                    quiet.allowMessages();
                    ScopedPrompter use(&quiet);
                    front();
                }
                xstdtoolbarbutton *b = bar->button(QString::fromLatin1(n));
                if (!b || !bar->isButtonShown(b->objectName()))
                    continue;
                const QString here = path + QStringLiteral(" › Leiste Standard ") + plain(b->ccaption);
                if (!b->isEnabled()) {
                    trace << here + QStringLiteral(" -> gesperrt");
                    continue;
                }
                const QString ownStep = f->name().toLower() + u'/' + QString::fromLatin1(n);
                Step s = m_listSteps.contains(ownStep) ? m_listSteps.value(ownStep)
                                                       : m_listSteps.value(QString::fromLatin1(n));
                if (QString::fromLatin1(n) == u"cmdFind" && !hasSearch)
                    s = listRead(list);
                if (QString::fromLatin1(n) != u"cmdFind" && rows() == 0)
                    s.script = [](ScriptedPrompter &sp) {
                        // "Es ist kein Eintrag ausgewählt!", or the list's own word for one
                        sp.expectMessage(QStringLiteral(" ausgewählt!"));
                    };
                s.path = here;
                s.prepare = [front, chooseFirst, prepare = s.prepare] {
                    front();
                    chooseFirst();
                    if (prepare)
                        prepare();
                };
                QPointer<xstdtoolbarbutton> button = b;
                s.act = [button] {
                    if (button)
                        QTest::mouseClick(button, Qt::LeftButton);
                };
                run(s);
            }
        }
        press(QStringLiteral("cmdClose"));
    }

    // A new search empties the criteria (a criterion is filled first); without criteria
    // it empties the list.
    static Step newSearch(QPointer<QWidget> list, QPointer<QWidget> panel, std::function<int()> rows)
    {
        auto field = std::make_shared<QPointer<QLineEdit>>();
        Step s;
        s.prepare = [list, panel, field] {
            if (!list)
                return;
            for (QLineEdit *e : list->findChildren<QLineEdit *>()) {
                bool inList = false;
                for (QWidget *p = e; p && !inList; p = p->parentWidget())
                    inList = p == panel || qobject_cast<xselectlistmodul *>(p);
                if (inList || !e->isVisible() || !e->isEnabled() || e->isReadOnly())
                    continue;
                e->setText(QStringLiteral("Walk"));
                *field = e;
                return;
            }
        };
        s.ran = [field, rows] { return *field ? (*field)->text().isEmpty() : rows() == 0; };
        return s;
    }

    // A list without criteria searches by reading its entries again.
    static Step listRead(QPointer<QWidget> list)
    {
        auto read = std::make_shared<bool>(false);
        auto model = std::make_shared<QPointer<QAbstractItemModel>>();
        Step s;
        s.prepare = [list, read, model] {
            auto *slm = list ? list->findChild<xselectlistmodul *>() : nullptr;
            if (!slm || !slm->lstList->model())
                return;
            *model = slm->lstList->model();
            QObject::connect(model->data(), &QAbstractItemModel::modelReset, [read] { *read = true; });
        };
        s.ran = [list, read, model] {
            auto *slm = list ? list->findChild<xselectlistmodul *>() : nullptr;
            return *read || (slm && slm->lstList->model() != model->data());
        };
        return s;
    }

    void closeAll(const QList<ManagedForm *> &before, const QString &path, bool creates)
    {
        // A form the walk did not change has nothing to save; if it asks, the answer
        // throws away what it thinks changed.
        ScriptedPrompter sp;
        for (int i = 0; i < 8; ++i)
            sp.expectChoice(saveQuestion(), QStringLiteral("N"));
        ScopedPrompter use(&sp);
        // Forms opened from inside the step's forms close with them, newest first.
        for (int round = 0; round < 3; ++round) {
            const QList<ManagedForm *> open = formsRegistry().openForms();
            bool any = false;
            for (qsizetype i = open.size() - 1; i >= 0; --i) {
                ManagedForm *f = open.at(i);
                if (before.contains(f))
                    continue;
                any = true;
                if (f->QueryUnload())
                    f->release();
                QApplication::processEvents();
            }
            if (!any)
                break;
        }
        for (ManagedForm *f : formsRegistry().openForms())
            if (!before.contains(f))
                note(path, QStringLiteral("schließt nicht: ") + f->name());
        if (!sp.prompts().isEmpty() && (!creates || !sp.unexpected().isEmpty()))
            note(path, QStringLiteral("fragt beim Schließen ohne Änderung: ") +
                           firstLine(sp.prompts().first().text));
    }

public:
    // Steps of the list buttons by button name (the answers that cancel them), and of
    // those that first want an entry chosen while the list has none.
    QHash<QString, Step> m_listSteps;
    QHash<QString, Step> m_emptyListSteps;

private:
    QSet<QString> m_done;
    QSet<QString> m_lists;
    QMenu *m_windowMenu = nullptr;
};

} // namespace kita::test::walk
