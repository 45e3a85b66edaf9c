// The started program on a laptop's screen of 1366 x 768 (the test's offscreen screen):
// the main window opens maximised and keeps its state, every form the program registers
// opens inside the screen or the main window's area with all its command buttons in
// sight and no label drawn over another, a tall form scrolls, a maximised MDI window
// fills the area.

#include "app/xapplication.h"
#include "program/forms/programroot.h"
#include "support/atmainwindow.h"
#include "support/loggedin.h"
#include "support/widgets.h"
#include "ui/forms/formwidgets.h"
#include "ui/forms/mainwindow.h"
#include "ui/forms/xform.h"
#include "ui/formsregistry.h"
#include "util/appcontext.h"
#include "util/scriptedprompter.h"

#include <QApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRegion>
#include <QScreen>
#include <QScrollArea>
#include <QTemporaryDir>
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
    QTemporaryDir dir;
    QString home;
    ScriptedPrompter prompter;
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
        const QStringList names = formFactory().names();
        EXPECT_GT(names.size(), 100);
        // Every form as the registry opens it, and the active client's record form.
        QList<QPair<QString, QList<Value>>> forms;
        for (const QString &name : names)
            forms << qMakePair(name, QList<Value>{});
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
            if (m->isModal()) {
                QPointer<QWidget> dialog = w;
                whenModal([&faults, name, params, dialog](QWidget *top) {
                    if (const QString f = misplaced(dialog ? dialog.data() : top); !f.isEmpty())
                        faults << name + QStringLiteral(": ") + f;
                    if (name == u"DLFSYSMAN" || !params.isEmpty())
                        renderPng(top, QStringLiteral("screenfit_") + name.toLower() +
                                           QStringLiteral("_1366x768"));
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
                    faults << name + QStringLiteral(": not shown");
                if (const QString f = misplaced(w); !f.isEmpty())
                    faults << name + QStringLiteral(": ") + f;
                if (name == u"DSFKINDER" || name == u"DLFSYSMAN" || !params.isEmpty())
                    renderPng(MainWindow::instance(),
                              QStringLiteral("screenfit_") + name.toLower() + QStringLiteral("_1366x768"));
                m->release();
            }
            QApplication::processEvents();
        }
    });
    EXPECT_EQ(root.run(home, QString(), QString()), 0);
    EXPECT_GT(opened, 50);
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

} // namespace
} // namespace kita
