// The started program on a laptop's screen of 1366 x 768 (the test's offscreen screen):
// the main window opens maximised and keeps its state, every form the program registers
// opens inside the screen or the main window's area with all its command buttons in
// sight, no label drawn over another and no caption without its box, no column head or button
// caption cut, a tall form scrolls, a maximised MDI window fills the area.

#include "screenfit.h"
#include "ui/statuscontrol.h"

#include <QStatusBar>
#include <QTabWidget>
#include <QTreeView>

namespace kita {
namespace {

using namespace kita::screenfit;

TEST_F(ScreenFit, TheScreenIsALaptopsScreen)
{
    ASSERT_NE(QGuiApplication::primaryScreen(), nullptr);
    EXPECT_EQ(QGuiApplication::primaryScreen()->geometry().size(), kScreen);
}

TEST_F(ScreenFit, MainWindowOpensMaximisedAtTheFirstStartAndKeepsItsLastState)
{
    bool firstMaximised = false;
    bool secondMaximised = true;
    {
        ProgramRoot root(true);
        ScopedPrompter scoped(&prompter);
        atTheMainWindow([&] {
            MainWindow *m = MainWindow::instance();
            ASSERT_NE(m, nullptr);
            firstMaximised = m->isMaximized();
            EXPECT_TRUE(renderPng(m, QStringLiteral("screenfit_main_1366x768")));
            // The user works with a smaller window; it is left that way.
            m->showNormal();
            m->setGeometry(100, 80, 900, 600);
        });
        EXPECT_EQ(root.run(home, QString(), QString()), 0);
    }
    {
        ProgramRoot root(true);
        ScopedPrompter scoped(&prompter);
        atTheMainWindow([&] {
            MainWindow *m = MainWindow::instance();
            ASSERT_NE(m, nullptr);
            secondMaximised = m->isMaximized();
            EXPECT_EQ(m->size(), QSize(900, 600));
        });
        EXPECT_EQ(root.run(home, QString(), QString()), 0);
    }
    EXPECT_TRUE(firstMaximised);
    EXPECT_FALSE(secondMaximised);
}

TEST_F(ScreenFit, EveryRegisteredFormOpensInsideTheScreenWithItsButtonsInSight)
{
    ProgramRoot root(true);
    ScopedPrompter scoped(&prompter);
    int opened = 0;
    QStringList faults;
    atTheMainWindow([&] {
        // The roster shows its duty kinds.
        ASSERT_TRUE(bodienstarten::createstandarddienstarten());
        const QStringList names = formFactory().names();
        EXPECT_GT(names.size(), 100);
        // Every form as the registry opens it, and the active client's record form.
        QList<QPair<QString, QList<Value>>> forms;
        for (const QString &name : names)
            forms << qMakePair(name, QList<Value>{});
        // The edit forms as a list's "Neu" opens them (those that need a key).
        for (const QString &name : names)
            if (name.startsWith(QStringLiteral("dem"), Qt::CaseInsensitive))
                forms << qMakePair(name, QList<Value>{Value(QStringLiteral("~NEW~"))});
        forms << qMakePair(QStringLiteral("DEMSYSMAN"), QList<Value>{Value(appContext().clientNumber())});
        for (const auto &[name, params] : forms) {
            // A form that needs parameters declines to open without them.
            ManagedForm *m = formFactory().create(name, params);
            if (!m)
                continue;
            auto *w = dynamic_cast<QWidget *>(m->object());
            if (!w)
                continue;
            ++opened;
            // Each form is drawn as it opened, to look at what the check saw.
            const QString label = params.isEmpty() ? name : name + u' ' + params.first().toString();
            const QString png = QStringLiteral("screenfit_") + name.toLower() +
                                (params.isEmpty() ? QString() : QStringLiteral("_with")) +
                                QStringLiteral("_1366x768");
            if (m->isModal()) {
                QPointer<QWidget> dialog = w;
                whenModal([&faults, label, png, dialog](QWidget *top) {
                    if (const QString f = misplaced(dialog ? dialog.data() : top); !f.isEmpty())
                        faults << label + QStringLiteral(": ") + f;
                    renderPng(top, png);
                    // Only the dialogs close: the main window stays for the forms after.
                    for (int i = 0; i < 5 && QApplication::activeModalWidget(); ++i)
                        QApplication::activeModalWidget()->close();
                    if (QWidget *still = QApplication::activeModalWidget())
                        still->hide();
                });
                m->run();
                if (dialog)
                    m->release();
            } else {
                m->run();
                // Lists fill and lay out again once the loop runs.
                for (int i = 0; i < 3; ++i)
                    QApplication::processEvents();
                // A form in a hidden window would show no fault.
                if (!w->isVisible())
                    faults << label + QStringLiteral(": not shown");
                if (const QString f = misplaced(w); !f.isEmpty())
                    faults << label + QStringLiteral(": ") + f;
                renderPng(MainWindow::instance(), png);
                m->release();
            }
            QApplication::processEvents();
        }
    });
    EXPECT_EQ(root.run(home, QString(), QString()), 0);
    EXPECT_GT(opened, 50);
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
}

// The query tool's stop button shows only while a query runs: the window is looked at
// then, with the button beside the others, and the query stopped by it. The user had left
// the window at its smallest size.
TEST_F(ScreenFit, TheQueryToolShowsItsStopButtonWholeWhileAQueryRuns)
{
    ProgramRoot root(true);
    ScopedPrompter scoped(&prompter);
    QStringList faults;
    bool seen = false;
    QString status;
    atTheMainWindow([&] {
        currentUser().ladminmode = true;
        whenModal([](QWidget *tool) {
            tool->resize(tool->minimumSize());
            clickButton(tool, QStringLiteral("cmdSchliessen"));
        });
        formsRegistry().doform(QStringLiteral("sysfrmquery"));
        whenModal([&](QWidget *tool) {
            // A query before: its export button stands in the row too.
            auto *query = control<QPlainTextEdit>(tool, QStringLiteral("edtQuery"));
            query->setPlainText(QStringLiteral("SELECT 1 AS eins"));
            clickButton(tool, QStringLiteral("cmdAusfuehren"));
            query->setPlainText(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM "
                                               "n) SELECT count(*) FROM n"));
            QTimer::singleShot(200, [&, tool] {
                auto *stop = control<QPushButton>(tool, QStringLiteral("cmdAbbrechen"));
                if (!stop || !stop->isVisible())
                    return;
                seen = true;
                if (const QString f = misplaced(tool); !f.isEmpty())
                    faults << f;
                renderPng(tool, QStringLiteral("screenfit_sysfrmquery_running_1366x768"));
                QTest::mouseClick(stop, Qt::LeftButton);
            });
            clickButton(tool, QStringLiteral("cmdAusfuehren"));
            status = control<QLabel>(tool, QStringLiteral("lblStatus"))->text();
            tool->close();
        });
        formsRegistry().doform(QStringLiteral("sysfrmquery"));
        currentUser().ladminmode = false;
    });
    EXPECT_EQ(root.run(home, QString(), QString()), 0);
    EXPECT_TRUE(seen);
    EXPECT_EQ(status, QStringLiteral("Abfrage abgebrochen."));
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
}

// Where the window system leaves the main window at its normal size (a display without a
// window manager), it still takes the screen's free area, at the first start and the next:
// the child search opens whole, neither scrolled nor cut.
TEST_F(ScreenFit, TheChildSearchOpensWholeWhereTheMainWindowIsNotMaximised)
{
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE(run);
        ProgramRoot root(true);
        ScopedPrompter scoped(&prompter);
        QString fault = QStringLiteral("the main window never showed");
        atTheMainWindow([&] {
            MainWindow *m = MainWindow::instance();
            m->showNormal();
            for (int i = 0; i < 3; ++i)
                QApplication::processEvents();
            const QRect free = m->screen()->availableGeometry();
            fault = free.contains(m->frameGeometry()) && m->frameGeometry().size() == free.size()
                        ? QString()
                        : QStringLiteral("main window %1,%2 %3x%4")
                              .arg(m->frameGeometry().x())
                              .arg(m->frameGeometry().y())
                              .arg(m->frameGeometry().width())
                              .arg(m->frameGeometry().height());
            formsRegistry().doform(QStringLiteral("dsfKinder"));
            for (int i = 0; i < 3; ++i)
                QApplication::processEvents();
            QWidget *search = openForm(QStringLiteral("dsfKinder"));
            if (!search) {
                fault += QStringLiteral("; no child search");
                return;
            }
            renderPng(m, QStringLiteral("screenfit_dsfkinder_normal_1366x768_%1").arg(run));
            if (auto *scroll = search->findChild<QScrollArea *>(QStringLiteral("formScroll"));
                scroll &&
                (scroll->horizontalScrollBar()->maximum() > 0 || scroll->verticalScrollBar()->maximum() > 0))
                fault += QStringLiteral("; child search scrolled");
            if (const QString f = misplaced(search); !f.isEmpty())
                fault += QStringLiteral("; ") + f;
            // The next start finds the window maximised, as the user left it.
            m->showMaximized();
        });
        EXPECT_EQ(root.run(home, QString(), QString()), 0);
        EXPECT_EQ(fault.toStdString(), "");
    }
}

// The guardians' search keeps its criteria to a few rows, so that the list of what it found
// takes the window's height: nine guardians and more in sight, not one.
TEST_F(ScreenFit, TheGuardianSearchGivesItsListTheRoom)
{
    ProgramRoot root(true);
    ScopedPrompter scoped(&prompter);
    int rows = 0;
    QString fault;
    atTheMainWindow([&] {
        formsRegistry().doform(QStringLiteral("dsfErzBer"));
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
        auto *search = qobject_cast<xselectform *>(openForm(QStringLiteral("dsfErzBer")));
        if (!search) {
            fault = QStringLiteral("no guardian search");
            return;
        }
        QTableView *list = search->slm->lstList;
        rows = list->viewport()->height() / list->verticalHeader()->defaultSectionSize();
        fault = misplaced(search);
        renderPng(MainWindow::instance(), QStringLiteral("screenfit_dsferzber_rows_1366x768"));
    });
    EXPECT_EQ(root.run(home, QString(), QString()), 0);
    EXPECT_EQ(fault.toStdString(), "");
    EXPECT_GE(rows, 9);
}

// The MDI window a form of that name shows in.
QMdiSubWindow *windowOf(const QString &name)
{
    QWidget *form = openForm(name);
    return form ? qobject_cast<QMdiSubWindow *>(outerOf(form)) : nullptr;
}

// What is wrong with the window on top of the area: not the active one or not last in the
// stacking order, maximised but not filling the area, another window's pixels showing through
// it, or a click at one of its points landing in another window. "" when all is well.
QString notOnTop(MainWindow *m, QMdiSubWindow *top, bool maximised)
{
    QStringList faults;
    QMdiArea *area = m->mdiArea();
    const QList<QMdiSubWindow *> stack = area->subWindowList(QMdiArea::StackingOrder);
    if (stack.isEmpty() || stack.last() != top)
        faults << QStringLiteral("not last in the stacking order");
    if (area->activeSubWindow() != top)
        faults << QStringLiteral("not the active window");
    if (maximised != top->isMaximized())
        faults << (maximised ? QStringLiteral("not maximised") : QStringLiteral("still maximised"));
    if (maximised && top->geometry() != area->viewport()->rect())
        faults << QStringLiteral("maximised at %1,%2 %3x%4")
                      .arg(top->x())
                      .arg(top->y())
                      .arg(top->width())
                      .arg(top->height());
    // The window draws all of itself: the area shows what the window alone shows (inside its
    // frame, whose rounded corners are the style's).
    const QRect inside = top->contentsRect();
    const QImage alone = top->grab().toImage();
    const QImage shown = area->viewport()->grab(top->geometry()).toImage();
    int differing = 0;
    for (int y = 0; y < alone.height() && y < shown.height(); y += 4)
        for (int x = 0; x < alone.width() && x < shown.width(); x += 4)
            differing += inside.contains(x, y) && alone.pixel(x, y) != shown.pixel(x, y);
    if (differing > 0)
        faults << QStringLiteral("%1 points show another window").arg(differing);
    // A click lands on the window on top wherever it is pressed.
    QWidget *received = nullptr;
    for (const QPointF at : {QPointF(0.1, 0.1), QPointF(0.5, 0.5), QPointF(0.9, 0.9), QPointF(0.9, 0.1)}) {
        const QRect r = top->geometry().intersected(area->viewport()->rect());
        const QPoint local(r.x() + int(r.width() * at.x()), r.y() + int(r.height() * at.y()));
        const QPoint global = area->viewport()->mapToGlobal(local);
        QWidget *hit = QApplication::widgetAt(global);
        if (!hit || (hit != top && !top->isAncestorOf(hit)))
            faults << QStringLiteral("the point %1,%2 is %3")
                          .arg(local.x())
                          .arg(local.y())
                          .arg(hit ? QString::fromLatin1(hit->metaObject()->className()) + u' ' +
                                         hit->objectName()
                                   : QStringLiteral("nothing"));
        else
            received = hit;
    }
    if (received) {
        // A real click: the press reaches the widget under the point, inside the top window.
        QWidget *pressed = nullptr;
        struct Catch : QObject
        {
            QWidget **into;
            explicit Catch(QWidget **w) : into(w) {}
            bool eventFilter(QObject *o, QEvent *e) override
            {
                if (e->type() == QEvent::MouseButtonPress && !*into)
                    *into = qobject_cast<QWidget *>(o);
                return false;
            }
        } catcher(&pressed);
        qApp->installEventFilter(&catcher);
        QTest::mouseClick(received, Qt::LeftButton, Qt::NoModifier, QPoint(1, 1));
        qApp->removeEventFilter(&catcher);
        if (!pressed || (pressed != top && !top->isAncestorOf(pressed)))
            faults << QStringLiteral("a click went to another window");
    }
    return faults.join(QStringLiteral("; "));
}

// Three windows in the area as the user works with them: one maximised through its title
// bar's button, another brought up through the window menu, the one on top closed through
// its close button. At each step the window the user chose is on top, drawn whole, and takes
// the clicks; the journal's buttons all lie inside the screen.
TEST_F(ScreenFit, MaximisedSwitchedAndClosedWindowsStayOnTopWholeAndTakeTheClicks)
{
    ProgramRoot root(true);
    ScopedPrompter scoped(&prompter);
    QStringList faults;
    bool walked = false;
    atTheMainWindow([&] {
        MainWindow *m = MainWindow::instance();
        const QStringList names{QStringLiteral("dsfKinder"), QStringLiteral("dsfBeitragsjournal"),
                                QStringLiteral("frmAsAnalyse")};
        for (const QString &name : names) {
            formsRegistry().doform(name);
            for (int i = 0; i < 3; ++i)
                QApplication::processEvents();
        }
        QMdiSubWindow *search = windowOf(names[0]);
        QMdiSubWindow *journal = windowOf(names[1]);
        QMdiSubWindow *analysis = windowOf(names[2]);
        ASSERT_TRUE(search && journal && analysis);
        const QRect screen = m->screen()->geometry();
        const auto journalButtons = [&](const QString &when) {
            for (QPushButton *b : journal->findChildren<QPushButton *>())
                if (b->isVisible() && !screen.contains(QRect(b->mapToGlobal(QPoint(0, 0)), b->size())))
                    faults << when + QStringLiteral(": journal button ") + b->objectName() +
                                  QStringLiteral(" outside the screen");
        };
        const auto settle = [] {
            for (int i = 0; i < 5; ++i)
                QApplication::processEvents();
        };
        const auto check = [&](const QString &when, QMdiSubWindow *top, bool maximised, const QString &png) {
            settle();
            if (const QString f = notOnTop(m, top, maximised); !f.isEmpty())
                faults << when + QStringLiteral(": ") + f;
            renderPng(m, png);
        };
        journalButtons(QStringLiteral("opened"));
        const QRect chosen = journal->geometry();
        // The journal maximised as its title bar's button does it.
        journal->setFocus();
        formsRegistry().doform(names[1]);
        settle();
        journal->showMaximized();
        check(QStringLiteral("journal maximised"), journal, true, QStringLiteral("screenfit_mdi_maximised"));
        journalButtons(QStringLiteral("maximised"));
        // The child search through the window menu: it takes the maximised place.
        Q_EMIT m->windowMenu()->aboutToShow();
        QAction *entry = nullptr;
        for (QAction *a : m->windowMenu()->actions())
            if (a->text() == search->windowTitle())
                entry = a;
        ASSERT_NE(entry, nullptr);
        entry->trigger();
        check(QStringLiteral("search from the menu"), search, true, QStringLiteral("screenfit_mdi_switched"));
        // Closed through its close button: the window that was in front before comes back.
        search->close();
        settle();
        QMdiSubWindow *next = m->mdiArea()->activeSubWindow();
        if (next != journal)
            faults << QStringLiteral("after the close the journal is not in front");
        else
            check(QStringLiteral("after the close"), journal, journal->isMaximized(),
                  QStringLiteral("screenfit_mdi_closed"));
        // Opened again while the journal is maximised (its size and place stored as it
        // closed), the search comes up in the maximised place, whole.
        formsRegistry().doform(names[0]);
        settle();
        search = windowOf(names[0]);
        ASSERT_NE(search, nullptr);
        check(QStringLiteral("search opened again"), search, true, QStringLiteral("screenfit_mdi_reopened"));
        search->close();
        settle();
        // Back to its own size, the journal lies inside the area with its buttons in sight.
        journal->showNormal();
        check(QStringLiteral("journal restored"), journal, false, QStringLiteral("screenfit_mdi_restored"));
        if (journal->geometry() != chosen)
            faults << QStringLiteral("journal restored at %1,%2 %3x%4, not where it was")
                          .arg(journal->x())
                          .arg(journal->y())
                          .arg(journal->width())
                          .arg(journal->height());
        journalButtons(QStringLiteral("restored"));
        if (const QString f = misplaced(openForm(names[1])); !f.isEmpty())
            faults << QStringLiteral("journal restored: ") + f;
        walked = true;
    });
    EXPECT_EQ(root.run(home, QString(), QString()), 0);
    EXPECT_TRUE(walked);
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
}

// A record form opened on a child's fees, on its fee agreement and on a staff member
// with an employment: inside the area with its heading and buttons in sight; maximised, its
// window and the form inside fill the area.
TEST_F(ScreenFit, TheFeesTheAgreementAndTheStaffRecordFitTheAreaAndFillItMaximised)
{
    ProgramRoot root(true);
    ScopedPrompter scoped(&prompter);
    QStringList faults;
    int checked = 0;
    atTheMainWindow([&] {
        Connection &c = currentSession()->connection();
        for (const char *sql : {
                 "INSERT INTO main.kind (kindnr, kindid, name, vorname, fname, gebdatum, aufndat, status, "
                 "mnr) VALUES (1, 1, 'Sonnenschein', 'Lea', 'Lea Sonnenschein', '2021-03-12', "
                 "'2025-09-01', '+', 1)",
                 "INSERT INTO main.jugamt (janr, bez, mnr) VALUES (3, 'Jugendamt Augsburg', 1)",
                 "INSERT INTO main.adressen (adrnr, name, vorname, mitarb, aktiv, mnr) VALUES "
                 "(5, 'Huber', 'Eva', 1, 1, 1)",
                 "INSERT INTO main.mitarb (adrnr, eintrdatum, mabid, mnr) VALUES (5, '2020-01-01', 7, 1)",
                 "INSERT INTO main.anstell (idnr, adrnr, beginndat, qualifik, arbzeit, mnr) VALUES "
                 "(31, 5, '2024-01-01', 'E', 390000, 1)",
                 // An agreement the youth office shares, on a scheme with two fee types.
                 "INSERT INTO main.adressen (adrnr, name, vorname, fname, mnr) VALUES "
                 "(6, 'Sonnenschein', 'Eva', 'SONNENSCHEIN EVA', 1)",
                 "INSERT INTO main.beitrart (bartnr, bez, text, multiple, variabel, abrart, mnr) VALUES "
                 "(901, 'Grundbeitrag', '', 0, 0, 'D', 1), (902, 'Essensgeld', 'Mittagessen', 1, 0, 'D', 1)",
                 "INSERT INTO main.beitrsma (bsmanr, bez, mnr) VALUES (91, 'Kindergarten', 1)",
                 "INSERT INTO main.bvorlage (idnr, bsmanr, bez, bartnr1, bartnr2, mnr) VALUES "
                 "(940, 91, 'Standard', 901, 902, 1)",
                 "INSERT INTO main.bbeleg (bgnr, kindnr, btyp, bsmanr, bznr, gueltigvon, jazahlt, janr, "
                 "jabetrag, jazahltvon, jazahltbis, mnr) VALUES (9, 1, 'V', 91, 6, '2025-09-01', 1, 3, "
                 "1000000, '2025-09-01', '2026-08-31', 1)",
             })
            ASSERT_TRUE(c.exec(QString::fromLatin1(sql))) << sql << c.lastError().toStdString();
        const struct
        {
            const char *form;
            QList<Value> params;
            const char *png;
        } records[] = {
            {"frmkind", {Value(qint64(1)), Value(QStringLiteral("G"))}, "screenfit_feeoverview_1366x768"},
            {"frmkind", {Value(qint64(1)), Value(QStringLiteral("g9"))}, "screenfit_agreement_1366x768"},
            {"frmMitarb", {Value(qint64(5))}, "screenfit_frmmitarb_1366x768"},
        };
        for (const auto &r : records) {
            const QString name = QString::fromLatin1(r.form);
            formsRegistry().doform(name, r.params);
            for (int i = 0; i < 3; ++i)
                QApplication::processEvents();
            QWidget *form = openForm(name);
            if (!form) {
                faults << name + QStringLiteral(": not open");
                continue;
            }
            ++checked;
            if (const QString f = misplaced(form); !f.isEmpty())
                faults << name + QStringLiteral(": ") + f;
            for (const QString &f : squeezed(form))
                faults << name + QStringLiteral(": ") + f;
            // Every heading of the form wholly in sight.
            for (QLabel *l : form->findChildren<QLabel *>())
                if (l->isVisible() && l->font().bold() && !l->text().trimmed().isEmpty() &&
                    !QRegion(l->rect()).subtracted(l->visibleRegion()).isEmpty())
                    faults << name + QStringLiteral(": heading ") + l->objectName() + u' ' + l->text() +
                                  QStringLiteral(" cut");
            renderPng(MainWindow::instance(), QString::fromLatin1(r.png));
            auto *sub = qobject_cast<QMdiSubWindow *>(outerOf(form));
            if (!sub) {
                faults << name + QStringLiteral(": no MDI window");
                continue;
            }
            sub->showMaximized();
            for (int i = 0; i < 3; ++i)
                QApplication::processEvents();
            const QRect area = sub->mdiArea()->viewport()->rect();
            if (sub->geometry() != area)
                faults << name + QStringLiteral(": maximised window not the area");
            // The form is drawn over the whole window: nothing behind shows through.
            QWidget *inner = sub->widget();
            const QRect shown(form->mapTo(inner, QPoint(0, 0)), form->size());
            if (inner->size() != sub->contentsRect().size() || shown != inner->rect())
                faults << name + QStringLiteral(": maximised form %1x%2 in %3x%4")
                                     .arg(form->width())
                                     .arg(form->height())
                                     .arg(inner->width())
                                     .arg(inner->height());
            renderPng(MainWindow::instance(), QString::fromLatin1(r.png) + QStringLiteral("_maximised"));
            sub->showNormal();
            formsRegistry().getformreference(formsRegistry().count())->release();
            QApplication::processEvents();
        }
    });
    EXPECT_EQ(root.run(home, QString(), QString()), 0);
    EXPECT_EQ(checked, 3);
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
}

// The child record opens on a laptop's screen without a sideways scroll bar, every box of its
// first page wholly in sight.
TEST_F(ScreenFit, TheChildRecordOpensWithoutASidewaysScrollBar)
{
    ProgramRoot root(true);
    ScopedPrompter scoped(&prompter);
    QStringList faults;
    bool opened = false;
    atTheMainWindow([&] {
        Connection &c = currentSession()->connection();
        ASSERT_TRUE(c.exec(QStringLiteral(
            "INSERT INTO main.kind (kindnr, kindid, name, vorname, fname, gebdatum, aufndat, status, mnr) "
            "VALUES (1, 1, 'Şahin', 'Łucja', 'Łucja Şahin', '2021-03-12', '2025-09-01', '+', 1)")))
            << c.lastError().toStdString();
        formsRegistry().doform(QStringLiteral("frmkind"), {Value(qint64(1))});
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
        QWidget *form = openForm(QStringLiteral("frmkind"));
        if (!form)
            return;
        opened = true;
        renderPng(MainWindow::instance(), QStringLiteral("screenfit_frmkind_1366x768"));
        for (QAbstractScrollArea *a : outerOf(form)->findChildren<QAbstractScrollArea *>())
            if (qobject_cast<QScrollArea *>(a) && a->isVisible() && a->horizontalScrollBar()->isVisible())
                faults << QStringLiteral("sideways scroll bar in ") + a->objectName();
        // The boxes' headings and their first fields are not cut at the side (what lies below
        // is reached by scrolling down).
        const auto cutSideways = [](QWidget *w) {
            const QRect shown = w->visibleRegion().boundingRect();
            return !shown.isEmpty() && shown.width() < w->width();
        };
        for (QLabel *l : form->findChildren<QLabel *>())
            if (l->isVisible() && l->font().bold() && !l->text().trimmed().isEmpty() && cutSideways(l))
                faults << QStringLiteral("heading ") + l->text() + QStringLiteral(" cut");
        for (const char *name : {"txtAnmDat", "txtAufnDat"}) {
            QWidget *w = form->findChild<QWidget *>(QString::fromLatin1(name));
            if (!w || !w->isVisible() || w->visibleRegion().isEmpty())
                faults << QString::fromLatin1(name) + QStringLiteral(" not in sight");
            else if (cutSideways(w))
                faults << QString::fromLatin1(name) + QStringLiteral(" cut");
        }
        formsRegistry().getformreference(formsRegistry().count())->release();
        QApplication::processEvents();
    });
    EXPECT_EQ(root.run(home, QString(), QString()), 0);
    EXPECT_TRUE(opened);
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
}

// The lists of the client's house banks, the fee types, the fee journal and the SEPA
// payments on a laptop's screen, each with rows: every column shows its head and the text of
// each of its cells whole.
TEST_F(ScreenFit, TheListsColumnsShowTheirHeadsAndTheirRowsWhole)
{
    ProgramRoot root(true);
    ScopedPrompter scoped(&prompter);
    QStringList faults;
    int lists = 0;
    atTheMainWindow([&] {
        Connection &c = currentSession()->connection();
        for (const char *sql : {
                 "INSERT INTO sys.sysmba (banknr, mannr, lfdnr, konto, name, bic, iban, kontoinh) VALUES "
                 "(1, 1, 1, 'Elternbeiträge Kőrös', 'Stadtsparkasse München', 'SSKMDEMMXXX', "
                 "'DE02701500000000123456', 'Kirchenstiftung St. Łukasz')",
                 "INSERT INTO main.beitrart (bartnr, bez, kurzbez, kostenst, bbereich, barttyp, status, "
                 "abrart, "
                 "mnr) VALUES (9001, 'Elternbeitrag Kindergarten ganztags', 'EB-KiGa-ganztags', "
                 "'4711-0815-Elternbeiträge', 'K', 'B', 'A', 'D', 1)",
                 "INSERT INTO main.kind (kindnr, kindid, name, vorname, fname, mnr) VALUES "
                 "(1, 1, 'Şahin-Kőrösi', 'Łucja', 'Łucja Şahin-Kőrösi', 1)",
                 "INSERT INTO main.adressen (adrnr, name, vorname, fname, mnr) VALUES "
                 "(10, 'Şahin-Kőrösi', 'Gül', 'Gül Şahin-Kőrösi', 1)",
                 "INSERT INTO main.bbeleg (bgnr, btyp, kindnr, bjahr, bmonat, bznr, mnr) VALUES "
                 "(40, 'B', 1, 2025, 11, 10, 1)",
                 "INSERT INTO main.bpos (bpnr, parentnr, ptyp, pstatus, lfdnr, bartnr, text, betragbz, "
                 "abrlaufnr, belegnr, mnr) VALUES (41, 40, 'B', 'A', 1, 9001, 'Elternbeitrag November 2025', "
                 "12345600, 123456, 1234567, 1)",
                 "INSERT INTO main.szahlung (sznr, name, iban, bic, betrag, verwzw, banknr, zahlart, sepanr, "
                 "status, faellig, mnr) VALUES (11, 'Gül Şahin-Kőrösi', 'DE02701500000000123456', "
                 "'SSKMDEMMXXX', 12345600, 'Elternbeitrag November 2025 für Łucja Şahin-Kőrösi', 1, 'L', "
                 "0, 0, '2025-12-01', 1)",
             })
            ASSERT_TRUE(c.exec(QString::fromUtf8(sql))) << sql << " " << c.lastError().toStdString();
        // Every column of a list against the texts it shows, as the list's font draws them.
        const auto check = [&](const QString &form, QAbstractItemView *view, QHeaderView *head) {
            QAbstractItemModel *m = view->model();
            if (m->rowCount() == 0) {
                faults << form + QStringLiteral(": no rows");
                return;
            }
            ++lists;
            const int headMargin = head->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, head);
            const int cellMargin =
                view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
            for (int col = 0; col < head->count(); ++col) {
                if (head->isSectionHidden(col) || head->sectionSize(col) <= 0)
                    continue;
                QStringList texts{m->headerData(col, Qt::Horizontal).toString()};
                int needs = head->fontMetrics().horizontalAdvance(texts.first()) + 2 * headMargin;
                for (int row = 0; row < m->rowCount(); ++row) {
                    texts << m->index(row, col).data().toString();
                    needs =
                        std::max(needs, view->fontMetrics().horizontalAdvance(texts.last()) + 2 * cellMargin);
                }
                if (head->sectionSize(col) < needs)
                    faults << QStringLiteral("%1: column %2 cut (%3 px, needs %4)")
                                  .arg(form, texts.join(QStringLiteral(" | ")))
                                  .arg(head->sectionSize(col))
                                  .arg(needs);
            }
        };
        const auto settle = [] {
            for (int i = 0; i < 3; ++i)
                QApplication::processEvents();
        };
        for (const char *name : {"dsfBeitrArten", "dsfBeitragsjournal", "dsfSZahlungen"}) {
            const QString form = QString::fromLatin1(name);
            formsRegistry().doform(form);
            settle();
            QWidget *w = openForm(form);
            if (!w) {
                faults << form + QStringLiteral(": not open");
                continue;
            }
            auto *slm = w->findChild<xselectlistmodul *>();
            if (slm && slm->lstList->model()->rowCount() == 0) {
                clickButton(w, QStringLiteral("cmdSearch"));
                settle();
            }
            renderPng(MainWindow::instance(),
                      QStringLiteral("screenfit_") + form.toLower() + QStringLiteral("_rows_1366x768"));
            if (slm)
                check(form, slm->lstList, slm->lstList->horizontalHeader());
            formsRegistry().getformreference(formsRegistry().count())->release();
            settle();
        }
        // The client record's house banks, on their page of the record's dialog.
        bool banksChecked = false;
        whenModal([&](QWidget *client) {
            auto *banks = client->findChild<QWidget *>(QStringLiteral("lmHausbanken"));
            auto *tree = banks ? banks->findChild<QTreeView *>(QStringLiteral("lstList")) : nullptr;
            if (tree) {
                for (QWidget *p = banks; p; p = p->parentWidget())
                    if (auto *stack = qobject_cast<QStackedWidget *>(p->parentWidget())) {
                        if (auto *tabs = qobject_cast<QTabWidget *>(stack->parentWidget()))
                            tabs->setCurrentWidget(p);
                        else
                            stack->setCurrentWidget(p);
                    }
                settle();
                renderPng(client, QStringLiteral("screenfit_hausbanken_rows_1366x768"));
                check(QStringLiteral("lmHausbanken"), tree, tree->header());
                banksChecked = true;
            }
            client->close();
        });
        formsRegistry().doform(QStringLiteral("DEMSYSMAN"), {Value(appContext().clientNumber())});
        settle();
        if (!banksChecked)
            faults << QStringLiteral("DEMSYSMAN: no house banks");
    });
    EXPECT_EQ(root.run(home, QString(), QString()), 0);
    EXPECT_EQ(lists, 4);
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
}

// The notice that the bank directory is empty, which the first start leaves in the status
// bar, stands there whole on a laptop's screen.
TEST_F(ScreenFit, TheStatusBarShowsTheBankDirectorysNoticeWhole)
{
    {
        SimpleContext ctx;
        ctx.setOption(QStringLiteral("installationkeyfile"), home + QStringLiteral("installation.key"));
        ScopedAppContext scope(&ctx);
        Session s;
        ASSERT_TRUE(s.openSystem(home + QStringLiteral("system")));
        ASSERT_TRUE(s.connection().exec(QStringLiteral("DELETE FROM sys.sysblz")));
    }
    ProgramRoot root(true);
    ScopedPrompter scoped(&prompter);
    QString fault = QStringLiteral("not reached");
    atTheMainWindow([&] {
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
        const QString text = statusBarText();
        QStatusBar *bar = MainWindow::instance()->statusBar();
        renderPng(MainWindow::instance(), QStringLiteral("screenfit_statusbar_1366x768"));
        if (!text.contains(QStringLiteral("Bankleitzahlenverzeichnis ist leer"))) {
            fault = QStringLiteral("no notice: ") + text;
        } else if (bar->currentMessage() == text) {
            // A message of the bar is drawn on one line.
            const int needs = bar->fontMetrics().horizontalAdvance(text);
            fault = needs > bar->width()
                        ? QStringLiteral("notice cut (%1 px, needs %2)").arg(bar->width()).arg(needs)
                        : QString();
        } else {
            QLabel *shown = nullptr;
            for (QLabel *l : bar->findChildren<QLabel *>())
                if (l->isVisible() && l->text() == text)
                    shown = l;
            const QRect room = shown ? shown->contentsRect() : QRect();
            const QRect needs =
                shown ? shown->fontMetrics().boundingRect(room, Qt::TextWordWrap, text) : QRect();
            fault = !shown ? QStringLiteral("notice not shown")
                    : needs.height() > room.height() || needs.width() > room.width() ||
                            !bar->rect().contains(shown->geometry())
                        ? QStringLiteral("notice cut (%1x%2, needs %3x%4)")
                              .arg(room.width())
                              .arg(room.height())
                              .arg(needs.width())
                              .arg(needs.height())
                    // The bar takes the lines of its notice, the window the rest.
                    : bar->height() > shown->height() + 2 * bar->fontMetrics().height()
                        ? QStringLiteral("status bar %1 px high for a notice of %2 px")
                              .arg(bar->height())
                              .arg(shown->height())
                        : QString();
        }
    });
    EXPECT_EQ(root.run(home, QString(), QString()), 0);
    EXPECT_TRUE(fault.isEmpty()) << fault.toStdString();
}

} // namespace
} // namespace kita
