// The started program on a laptop's screen of 1366 x 768 (the test's offscreen screen):
// the main window opens maximised and keeps its state, every form the program registers
// opens inside the screen or the main window's area with all its command buttons in
// sight, no label drawn over another and no caption without its box, no column head or button
// caption cut, a tall form scrolls, a maximised MDI window fills the area.

#include "app/xapplication.h"
#include "data/session.h"
#include "program/forms/programroot.h"
#include "reports/display.h"
#include "reports/forms/reportpreview.h"
#include "staff/roster/dienstarten.h"
#include "support/atmainwindow.h"
#include "support/cutcaptions.h"
#include "support/loggedin.h"
#include "support/widgets.h"
#include "ui/forms/formwidgets.h"
#include "ui/forms/mainwindow.h"
#include "ui/forms/selectform.h"
#include "ui/forms/selectlistmodul.h"
#include "ui/forms/xform.h"
#include "ui/formsregistry.h"
#include "users/xuser.h"
#include "util/appcontext.h"
#include "util/scriptedprompter.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegion>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStyle>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace kita {
namespace {

using namespace kita::test;

const QSize kScreen(1366, 768);

// The window a form shows in: its MDI frame, or the form's own window.
QWidget *outerOf(QWidget *w)
{
    for (QWidget *p = w; p; p = p->parentWidget())
        if (auto *sub = qobject_cast<QMdiSubWindow *>(p))
            return sub;
    return w->window();
}

// A button of a row or column of buttons only (a form's commands, not a field's).
bool inButtonPanel(QPushButton *b)
{
    for (QObject *o : b->parentWidget()->children())
        if (auto *w = qobject_cast<QWidget *>(o); w && !w->isWindow() && !qobject_cast<QAbstractButton *>(w))
            return false;
    return true;
}

// Labels of one parent drawn over each other: a form squeezed below the size its layout
// needs instead of scrolling.
QStringList overlappingLabels(QWidget *top)
{
    QStringList faults;
    const auto name = [](const QLabel *l) { return l->objectName().isEmpty() ? l->text() : l->objectName(); };
    for (QLabel *label : top->findChildren<QLabel *>()) {
        if (!label->isVisible() || label->text().trimmed().isEmpty() || !label->parentWidget())
            continue;
        for (QObject *o : label->parentWidget()->children()) {
            auto *other = qobject_cast<QLabel *>(o);
            if (other && other > label && other->isVisible() && !other->text().trimmed().isEmpty() &&
                other->geometry().intersects(label->geometry()))
                faults << QStringLiteral("labels %1 and %2 overlap").arg(name(label), name(other));
        }
    }
    return faults;
}

// Captions standing without their box: the field (or the row of fields) it names is hidden
// while the caption still shows.
QStringList lonelyCaptions(QWidget *top)
{
    QStringList faults;
    for (QLabel *label : top->findChildren<QLabel *>())
        if (label->isVisible() && !label->text().trimmed().isEmpty() && label->buddy() &&
            !label->buddy()->isVisible())
            faults << QStringLiteral("caption %1 (%2) without its box %3")
                          .arg(label->objectName(), label->text(), label->buddy()->objectName());
    return faults;
}

// Shown widgets reaching past their parent: a part of them cut off where the parent ends.
// Scrolled content lies past its viewport by design, as do the parts Qt itself places
// (named qt_...). Only the window's own children unless deep.
QStringList outsideTheirParent(QWidget *top, bool deep = true)
{
    QStringList faults;
    const auto name = [](const QWidget *w) {
        return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className())
                                         : w->objectName();
    };
    for (QWidget *w :
         top->findChildren<QWidget *>(deep ? Qt::FindChildrenRecursively : Qt::FindDirectChildrenOnly)) {
        QWidget *p = w->parentWidget();
        if (!p || w->isWindow() || !w->isVisible() || w->objectName().startsWith(QStringLiteral("qt_")) ||
            p->objectName().startsWith(QStringLiteral("qt_")))
            continue;
        if (auto *scroll = qobject_cast<QAbstractScrollArea *>(p->parentWidget());
            scroll && scroll->viewport() == p)
            continue;
        if (qobject_cast<QAbstractScrollArea *>(p) || qobject_cast<QMdiSubWindow *>(p))
            continue;
        const QRect g = w->geometry();
        if (!p->rect().contains(g))
            faults << QStringLiteral("%1 %2,%3 %4x%5 outside %6 %7x%8")
                          .arg(name(w))
                          .arg(g.x())
                          .arg(g.y())
                          .arg(g.width())
                          .arg(g.height())
                          .arg(name(p))
                          .arg(p->width())
                          .arg(p->height());
    }
    return faults;
}

// Fields and grids squeezed below what they show: a text box's text cut, a grid's
// columns scrolled out of sight.
QStringList squeezed(QWidget *top)
{
    QStringList faults;
    for (QLineEdit *e : top->findChildren<QLineEdit *>()) {
        // The frame and the box's own margins take 4 pixels on each side.
        if (e->isVisible() && !e->text().isEmpty() &&
            e->fontMetrics().horizontalAdvance(e->text()) > e->width() - 8 &&
            !qobject_cast<QComboBox *>(e->parentWidget()))
            faults << QStringLiteral("text of %1 (%2) cut at %3 px")
                          .arg(e->objectName(), e->text())
                          .arg(e->width());
    }
    for (QTableView *t : top->findChildren<QTableView *>())
        if (t->isVisible() && t->horizontalScrollBar()->maximum() > 0)
            faults << QStringLiteral("columns of %1 scrolled").arg(t->objectName());
    return faults;
}

// Texts cut on screen: a list's column head wider than its column, a button's caption wider
// than the button. A head may wrap at its line breaks; Qt neither wraps nor shortens a
// caption, it cuts it at both ends.
QStringList cutTexts(QWidget *top)
{
    QStringList faults;
    for (QHeaderView *h : top->findChildren<QHeaderView *>()) {
        if (!h->isVisible() || h->orientation() != Qt::Horizontal || !h->model())
            continue;
        const int margin = h->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, h);
        for (int i = 0; i < h->count(); ++i) {
            if (h->isSectionHidden(i) || h->sectionSize(i) <= 0)
                continue;
            const QString text = h->model()->headerData(i, Qt::Horizontal).toString();
            int needs = 0;
            for (const QString &line : text.split(u'\n'))
                needs = std::max(needs, h->fontMetrics().horizontalAdvance(line.trimmed()));
            if (needs > 0 && needs + 2 * margin > h->sectionSize(i))
                faults << QStringLiteral("head \"%1\" of %2 cut (%3 px, needs %4)")
                              .arg(text, h->parentWidget() ? h->parentWidget()->objectName() : QString())
                              .arg(h->sectionSize(i))
                              .arg(needs + 2 * margin);
        }
    }
    faults << cutCaptions(top);
    return faults;
}

// What is wrong with the place of a shown form: its window outside the area, a command
// button not wholly in sight. "" when all is well.
QString misplaced(QWidget *form)
{
    QWidget *outer = outerOf(form);
    const QRect area = formArea(outer);
    const QRect at = qobject_cast<QMdiSubWindow *>(outer) ? outer->geometry() : outer->frameGeometry();
    QStringList faults;
    if (!area.contains(at))
        faults << QStringLiteral("window %1,%2 %3x%4 outside %5x%6")
                      .arg(at.x())
                      .arg(at.y())
                      .arg(at.width())
                      .arg(at.height())
                      .arg(area.width())
                      .arg(area.height());
    for (QPushButton *b : form->window()->findChildren<QPushButton *>()) {
        if (!b->isVisible() || outerOf(b) != outer)
            continue;
        // A field's button inside a scrolled part is reached by scrolling; a command
        // button (cmd... among buttons only) is in sight without, also when the form scrolls.
        bool scrolled = false;
        for (QWidget *p = b->parentWidget(); p && p != outer && !scrolled; p = p->parentWidget())
            scrolled = qobject_cast<QAbstractScrollArea *>(p) != nullptr;
        if (scrolled && !(b->objectName().startsWith(QStringLiteral("cmd")) && inButtonPanel(b)))
            continue;
        // The part of the button its parents (a scrolled area, the MDI area) leave in sight.
        const bool hidden = !QRegion(b->rect()).subtracted(b->visibleRegion()).isEmpty();
        QRect global(b->mapToGlobal(QPoint(0, 0)), b->size());
        const QRect room = qobject_cast<QMdiSubWindow *>(outer)
                               ? QRect(outer->parentWidget()->mapToGlobal(area.topLeft()), area.size())
                               : area;
        if (hidden || !room.contains(global))
            faults << QStringLiteral("button ") + b->objectName() + u' ' + b->text() +
                          QStringLiteral(" out of sight");
    }
    faults << overlappingLabels(form->window());
    faults << lonelyCaptions(form->window());
    faults << cutTexts(outerOf(form));
    // Every widget of the window inside its parent.
    faults << outsideTheirParent(outerOf(form));
    return faults.join(QStringLiteral("; "));
}

class ScreenFit : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        home = prepareLoggedInInstallation(dir.path() + QStringLiteral("/inst"));
        ASSERT_FALSE(home.isEmpty());
        prompter.allowMessages(true);
    }
    // A choice asked on the way shows as the program's dialog, its captions whole.
    void TearDown() override
    {
        EXPECT_TRUE(prompter.dialogFaults().isEmpty()) << prompter.dialogFaults().join(u'\n').toStdString();
    }
    QTemporaryDir dir;
    QString home;
    ChoiceDialogPrompter prompter;
};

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

// The open form of that name, as its window or the form inside it.
QWidget *openForm(const QString &name)
{
    for (ManagedForm *f : formsRegistry().openForms())
        if (f->name().compare(name, Qt::CaseInsensitive) == 0)
            if (auto *o = qobject_cast<QWidget *>(f->object())) {
                if (o->objectName().compare(name, Qt::CaseInsensitive) == 0)
                    return o;
                for (QWidget *c : o->findChildren<QWidget *>())
                    if (c->objectName().compare(name, Qt::CaseInsensitive) == 0)
                        return c;
            }
    return nullptr;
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

// The intake assistant in the area of the laptop's screen, step by step as a user takes a
// child in and starts the next: every step fits the assistant's window, before the fee step
// and after it. The window lies inside the area with its buttons in sight, no step is
// wider than the window (a long step scrolls down, never sideways), and no box cuts its text.
TEST_F(ScreenFit, EveryStepOfTheIntakeFitsItsWindowAlsoAfterTheFeeStep)
{
    ProgramRoot root(true);
    ScopedPrompter scoped(&prompter);
    QStringList faults, seen;
    atTheMainWindow([&] {
        ASSERT_TRUE(currentSession()->connection().exec(QStringLiteral(
            "INSERT INTO main.gemeinde (gemnr, bez, name, mnr) VALUES (1, 'Augsburg', 'Augsburg', 1)")));
        formsRegistry().doform(QStringLiteral("asskinderfassen"));
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
        QWidget *ass = openForm(QStringLiteral("asskinderfassen"));
        ASSERT_NE(ass, nullptr);
        auto *pages = ass->findChild<QStackedWidget *>(QStringLiteral("pgfSchritte"));
        ASSERT_NE(pages, nullptr);
        const auto in = [ass](const char *page, const char *name) {
            return control<QWidget>(control<QWidget>(ass, QString::fromLatin1(page)),
                                    QString::fromLatin1(name));
        };
        const auto pick = [](QWidget *combo, const QString &keys) {
            combo->setFocus();
            QTest::keyClicks(combo, keys);
            press(combo, Qt::Key_Tab);
        };
        const auto check = [&](const QString &when) {
            for (int i = 0; i < 3; ++i)
                QApplication::processEvents();
            const QString step = control<QLabel>(ass, QStringLiteral("lblSchritt"))->text() + when;
            seen << step;
            if (const QString f = misplaced(ass); !f.isEmpty())
                faults << step + QStringLiteral(": ") + f;
            for (const QString &f : squeezed(pages->currentWidget()))
                faults << step + QStringLiteral(": ") + f;
            // The step's heading, instruction and hints stay in sight: only the step's page
            // scrolls, not the assistant.
            if (auto *frame = ass->window()->findChild<QScrollArea *>(QStringLiteral("formScroll"));
                frame &&
                (frame->verticalScrollBar()->maximum() > 0 || frame->horizontalScrollBar()->maximum() > 0))
                faults << step + QStringLiteral(": the assistant scrolls by %1 px")
                                     .arg(frame->verticalScrollBar()->maximum() +
                                          frame->horizontalScrollBar()->maximum());
            for (const char *name :
                 {"lblSchritt", "lblAnweisung", "lblBeitragsInfo", "lblHinweis", "lblHinweis2"})
                if (auto *l = ass->findChild<QLabel *>(QString::fromLatin1(name));
                    l && l->isVisible() && !l->text().trimmed().isEmpty() &&
                    !QRegion(l->rect()).subtracted(l->visibleRegion()).isEmpty())
                    faults << step + QStringLiteral(": ") + l->objectName() + u' ' + l->text() +
                                  QStringLiteral(" cut");
            // A caption or a value shown as text is read whole, or in its tip where the
            // panel cuts a long name.
            for (QLabel *l : pages->currentWidget()->findChildren<QLabel *>())
                if (l->isVisible() && !l->wordWrap() && !l->text().contains(u'<') &&
                    l->toolTip() != l->text() &&
                    l->fontMetrics().horizontalAdvance(l->text()) > l->contentsRect().width())
                    faults << step + QStringLiteral(": text of %1 (%2) cut at %3 px")
                                         .arg(l->objectName(), l->text())
                                         .arg(l->width());
            for (QScrollArea *scroll : pages->currentWidget()->findChildren<QScrollArea *>())
                if (scroll->isVisible() && scroll->horizontalScrollBar()->maximum() > 0)
                    faults << step + QStringLiteral(": %1 wider than the window by %2 px")
                                         .arg(scroll->objectName())
                                         .arg(scroll->horizontalScrollBar()->maximum());
            renderPng(MainWindow::instance(),
                      QStringLiteral("screenfit_intake_") + QString(step).remove(u' ').toLower());
        };
        const auto next = [&](const QString &when = QString()) {
            clickButton(ass, QStringLiteral("cmdWeiter"));
            check(when);
        };
        const auto child = [&](const QString &name) {
            typeInto(in("pgKind", "txtName"), name);
            typeInto(in("pgKind", "txtVorname"), QStringLiteral("Zoë"));
            typeInto(in("pgKind", "txtGebDatum"), QStringLiteral("12.03.2021"));
            pick(in("pgKind", "cboGeschlecht"), QStringLiteral("w"));
            pick(in("pgKind", "cboGemeinde_ge"), QStringLiteral("A"));
            typeInto(in("pgKind", "txtAnmDat"), QStringLiteral("01.02.2025"));
            typeInto(in("pgKind", "txtAufnDat"), QStringLiteral("01.09.2025"));
        };
        check(QString());
        child(QStringLiteral("Wiśniewska"));
        next();
        next();
        next();
        typeInto(in("pgErzBer", "txtName"), QStringLiteral("Wiśniewska"));
        typeInto(in("pgErzBer", "txtVorname"), QStringLiteral("Małgorzata"));
        typeInto(in("pgErzBer", "txtIBAN"), QStringLiteral("DE89 3704 0044 0532 0130 00"));
        next();
        next();
        next();
        typeInto(in("pgBuchung", "cboMo1von"), QStringLiteral("07:00"));
        typeInto(in("pgBuchung", "cboMo1bis"), QStringLiteral("14:00"));
        clickButton(ass, QStringLiteral("cmdFillTimes"));
        next();
        next();
        next();
        // "Ein weiteres Kind aufnehmen": the next child's steps after a fee step.
        auto *further = control<QRadioButton>(ass, QStringLiteral("optWeiteresKind"));
        ASSERT_NE(further, nullptr);
        EXPECT_TRUE(further->isChecked());
        next(QStringLiteral(" danach"));
        child(QStringLiteral("Kőrösi"));
        next(QStringLiteral(" danach"));
        next(QStringLiteral(" danach"));
        next(QStringLiteral(" danach"));
        // The untouched mother's step closes without a question; the child stays.
        prompter.expectMessage(QStringLiteral("Das Kind Zoë Kőrösi bleibt ab dem 01.09.2025 aufgenommen."));
        clickButton(ass, QStringLiteral("cmdAbbrechen"));
        QApplication::processEvents();
    });
    EXPECT_EQ(root.run(home, QString(), QString()), 0);
    EXPECT_EQ(seen,
              (QStringList{"Schritt 1a", "Schritt 1b", "Schritt 1c", "Schritt 2a", "Schritt 2b", "Schritt 3",
                           "Schritt 4", "Schritt 5", "Schritt 6", "Schritt 7", "Schritt 1a danach",
                           "Schritt 1b danach", "Schritt 1c danach", "Schritt 2a danach"}));
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
    EXPECT_TRUE(prompter.unexpected().isEmpty()) << prompter.unexpected().join(u'\n').toStdString();
}

// The staffing-key overview in the area of the laptop's screen: its summary shows the
// year's amounts without a scroll bar, each line with its amount wholly in sight.
TEST_F(ScreenFit, TheOverviewsSummaryIsReadWithoutScrolling)
{
    ProgramRoot root(true);
    ScopedPrompter scoped(&prompter);
    QStringList faults;
    bool checked = false;
    atTheMainWindow([&] {
        formsRegistry().doform(QStringLiteral("frmAsAnalyse"));
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
        QWidget *form = openForm(QStringLiteral("frmasanalyse"));
        ASSERT_NE(form, nullptr);
        auto *sub = qobject_cast<QMdiSubWindow *>(outerOf(form));
        ASSERT_NE(sub, nullptr);
        // As the user meets it: the window as it opens, and maximised in the area.
        for (int pass = 0; pass < 2; ++pass) {
            if (pass == 1)
                sub->showMaximized();
            for (int i = 0; i < 3; ++i)
                QApplication::processEvents();
            QWidget *grid = form->findChild<QWidget *>(QStringLiteral("ctgErg"));
            auto *table = grid ? grid->findChild<QTableView *>() : nullptr;
            if (!table || table->model()->rowCount() == 0) {
                faults << QStringLiteral("no summary");
                continue;
            }
            checked = true;
            if (table->horizontalScrollBar()->isVisible() || table->horizontalScrollBar()->maximum() > 0)
                faults << QStringLiteral("pass %1: summary scrolls, %2 px for %3 + %4 px")
                              .arg(pass)
                              .arg(table->viewport()->width())
                              .arg(table->columnWidth(0))
                              .arg(table->columnWidth(1));
            const QRect amount = table->visualRect(table->model()->index(0, 1));
            if (!table->viewport()->rect().contains(amount))
                faults << QStringLiteral("pass %1: amount column outside the summary").arg(pass);
            if (const QString f = misplaced(form); !f.isEmpty())
                faults << QStringLiteral("pass %1: ").arg(pass) + f;
        }
        renderPng(MainWindow::instance(), QStringLiteral("screenfit_frmasanalyse_1366x768"));
        sub->showNormal();
    });
    EXPECT_EQ(root.run(home, QString(), QString()), 0);
    EXPECT_TRUE(checked);
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
}

// A form taller than the area: its fields scroll, its command row stays in sight.
class TallForm : public xform
{
public:
    TallForm()
    {
        cname = QStringLiteral("frmTall");
        setObjectName(cname);
        setWindowTitle(QStringLiteral("Hoch"));
        auto *lay = new QVBoxLayout(this);
        for (int i = 0; i < 60; ++i)
            lay->addWidget(new QPushButton(QStringLiteral("Feld %1").arg(i), this));
        auto *row = new QHBoxLayout;
        row->addStretch(1);
        auto *ok = new QPushButton(QStringLiteral("OK"), this);
        ok->setObjectName(QStringLiteral("cmdOK"));
        row->addWidget(ok);
        lay->addLayout(row);
    }
};

TEST_F(ScreenFit, TallFormScrollsWithItsCommandsInSightAndAMaximisedWindowFillsTheArea)
{
    FormFactory factory;
    registerForm<TallForm>(factory, QStringLiteral("frmTall"));
    MainWindow main;
    main.showMaximized();
    QApplication::processEvents();
    ManagedForm *m = factory.create(QStringLiteral("frmTall"), {});
    ASSERT_NE(m, nullptr);
    m->run();
    QApplication::processEvents();
    auto *w = dynamic_cast<QWidget *>(m->object());
    auto *sub = qobject_cast<QMdiSubWindow *>(outerOf(w));
    ASSERT_NE(sub, nullptr);
    const QRect area = main.mdiArea()->viewport()->rect();
    EXPECT_TRUE(area.contains(sub->geometry()));
    EXPECT_NE(w->findChild<QScrollArea *>(), nullptr);
    auto *ok = w->findChild<QPushButton *>(QStringLiteral("cmdOK"));
    ASSERT_NE(ok, nullptr);
    EXPECT_TRUE(QRegion(ok->rect()).subtracted(ok->visibleRegion()).isEmpty());
    EXPECT_EQ(misplaced(w).count(QStringLiteral("cmdOK")), 0);
    EXPECT_TRUE(renderPng(&main, QStringLiteral("screenfit_tallform_1366x768")));
    sub->showMaximized();
    QApplication::processEvents();
    EXPECT_EQ(sub->geometry(), main.mdiArea()->viewport()->rect());
    EXPECT_EQ(sub->geometry().size(), area.size());
    m->release();
}

// The print preview of a page taller than the screen opens inside the screen, its
// buttons in sight.
TEST_F(ScreenFit, ThePrintPreviewOfATallPageOpensInsideTheScreen)
{
    MainWindow main;
    main.showMaximized();
    QApplication::processEvents();
    ReportDocument doc;
    DisplayPage page;
    page.size = QSizeF(210 * kDotsPerMm, 297 * kDotsPerMm);
    doc.pages << page;
    ReportPreview preview(doc, QStringLiteral("Gruppen"), QString(), &main);
    preview.show();
    QApplication::processEvents();
    const QRect screen = preview.screen()->availableGeometry();
    const QRect at = preview.frameGeometry();
    EXPECT_TRUE(screen.contains(at)) << at.x() << ',' << at.y() << ' ' << at.width() << 'x' << at.height();
    EXPECT_LE(at.height(), kScreen.height());
    EXPECT_EQ(misplaced(&preview), QString());
    EXPECT_TRUE(renderPng(&preview, QStringLiteral("screenfit_preview_1366x768")));
}

} // namespace
} // namespace kita
