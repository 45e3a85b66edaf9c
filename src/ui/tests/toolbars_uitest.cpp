// Toolbars and their buttons against the active form, the popup menu, the progress
// bar and the splitter.

#include "support/formsettings.h"
#include "ui/forms/emform.h"
#include "ui/forms/toolbars.h"
#include "ui/hooks.h"
#include "util/scriptedprompter.h"

#include <QApplication>
#include <QDialog>
#include <QMainWindow>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace kita {
namespace {

// Drives real toolbar, menu, progress and splitter widgets and compares their state with stored
// settings and scripted answers. The widgets reach the fixture through the global hooks: SetUp
// points them at the in-memory settings, so a test plants values there before a widget reads them
// and finds there what the widget stored. Menu choices come from the prompter's script, queued
// before the call that shows the menu. TearDown fails a test whose script was not met. The
// prompter is declared before its guard and so outlives it.
class Toolbars : public ::testing::Test
{
protected:
    void SetUp() override { uiHooks().formSettings = &settings; }
    void TearDown() override
    {
        EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
    }
    ScopedHooks hooks;
    test::MemorySettings settings;
    ScriptedPrompter prompter;
    ScopedPrompter scopedPrompter{&prompter};
};

TEST_F(Toolbars, FormButtonsRefuseWhileAModalFormRuns)
{
    xtoolbar bar(QStringLiteral("Standard"));
    auto *open = new xtoolbarbutton(QStringLiteral("cmdOpen"), QStringLiteral("Kinder"), &bar);
    open->ctype = QStringLiteral("F");
    auto *copy = new xtoolbarbutton(QStringLiteral("cmdCopy"), QStringLiteral("Kopieren"), &bar);
    bar.addWidget(open);
    bar.addWidget(copy);
    bar.show();
    QSignalSpy opened(open, &QToolButton::clicked);
    QSignalSpy copied(copy, &QToolButton::clicked);

    EXPECT_TRUE(bar.oktosend(QStringLiteral("F")));
    QDialog modal;
    // exec() does not return until the dialog closes, so the checks are queued first and run
    // inside its event loop. Without the reject() at their end the test would hang.
    QTimer::singleShot(0, [&] {
        EXPECT_FALSE(bar.oktosend(QStringLiteral("F")));
        EXPECT_TRUE(bar.oktosend(QStringLiteral("C")));
        QTest::mouseClick(open, Qt::LeftButton);
        QTest::mouseClick(copy, Qt::LeftButton);
        modal.reject();
    });
    modal.exec();
    EXPECT_EQ(opened.count(), 0); // beeped and swallowed
    EXPECT_EQ(copied.count(), 1);
    // The same click now gets through, so it was the running dialog that held it back and not the
    // button's own state.
    QTest::mouseClick(open, Qt::LeftButton);
    EXPECT_EQ(opened.count(), 1);
}

TEST_F(Toolbars, NavigationButtonsNeedAFormThatNavigates)
{
    xtoolbar bar(QStringLiteral("Standard"));
    auto *next = new xnavtoolbarbutton(QStringLiteral("cmdNext"), QStringLiteral("Weiter"), &bar);
    bar.addWidget(next);
    bar.show();
    QSignalSpy clicks(next, &QToolButton::clicked);
    xform plain;
    uiHooks().activeFormResolver = [] { return nullptr; };
    QTest::mouseClick(next, Qt::LeftButton);
    uiHooks().activeFormResolver = [&] { return &plain; };
    QTest::mouseClick(next, Qt::LeftButton);
    EXPECT_EQ(clicks.count(), 0);
    EXPECT_FALSE(bar.navigateok());
}

TEST_F(Toolbars, StoredPlaceDocksOrFloats)
{
    // Declared before the bars, because docking makes them children of the window. Destroyed
    // first, they leave it in time; the other way round it would delete objects that live on the
    // stack.
    QMainWindow main;
    settings.values.insert(QStringLiteral("WindowPositions/Standard"), QStringLiteral("-5,30"));
    settings.values.insert(QStringLiteral("WindowPositions/Programm"), QStringLiteral("1"));
    xtoolbar standard(QStringLiteral("Standard"));
    xtoolbar program(QStringLiteral("Programm"));
    standard.restorewindowpos(&main);
    program.restorewindowpos(&main);
    EXPECT_EQ(main.toolBarArea(&standard), Qt::TopToolBarArea); // a negative place docks at the top
    EXPECT_EQ(main.toolBarArea(&program), Qt::LeftToolBarArea);
    program.savewindowpos();
    standard.savewindowpos();
    EXPECT_EQ(settings.values.value(QStringLiteral("WindowPositions/Programm")), QStringLiteral("1"));
    // The stored number is not Qt's own value: the top area is saved as 0, while
    // Qt::TopToolBarArea is 4. Saving also replaces the old "-5,30" by the place the bar really
    // took.
    EXPECT_EQ(settings.values.value(QStringLiteral("WindowPositions/Standard")), QStringLiteral("0"));
}

TEST_F(Toolbars, CaptionsAndEnabling)
{
    xtoolbar bar(QStringLiteral("Standard"));
    struct Refusing : xtoolbarbutton
    {
        using xtoolbarbutton::xtoolbarbutton;
        bool allowed() override { return false; }
    };
    auto *a = new xtoolbarbutton(QStringLiteral("a"), QStringLiteral("Drucken"), &bar);
    auto *b = new Refusing(QStringLiteral("b"), QStringLiteral("Löschen"), &bar);
    bar.addWidget(a);
    bar.addWidget(b);
    // Enabling asks the button as well: b answers false in allowed() and stays grey.
    bar.enableall(true);
    EXPECT_TRUE(a->isEnabled());
    EXPECT_FALSE(b->isEnabled());
    bar.enableall(false);
    EXPECT_FALSE(a->isEnabled());
    bar.showcaptions(false);
    EXPECT_EQ(a->width(), 24);
    EXPECT_TRUE(a->text().isEmpty());
    bar.showcaptions(true);
    EXPECT_EQ(a->text(), QStringLiteral("Drucken"));
    EXPECT_EQ(a->width(), a->ncaptionwidth);
}

TEST_F(Toolbars, PopupMenuNumbersItsEntries)
{
    xpopupmenu menu;
    prompter.expectMenu(QStringLiteral("Anlegen|Ändern|Schließen"), QStringLiteral("Schließen"));
    // The result is the position in the list passed in, separator included: "Schließen" is the
    // third entry shown but the fourth in the list, hence 4. Counting starts at 1, which leaves 0
    // for a menu closed without a choice.
    EXPECT_EQ(menu.showmenu({QStringLiteral("\\<Anlegen"), QStringLiteral("\\<Ändern"), QStringLiteral("\\-"),
                             QStringLiteral("\\<Schließen")}),
              4);
    prompter.expectMenu(QStringLiteral("A"), QString());
    EXPECT_EQ(menu.showmenu({QStringLiteral("A")}), 0);

    QStringList ran;
    menu.newmenu();
    // No menu is scripted at this point, so one shown here would count as unexpected in TearDown.
    menu.domenu(); // nothing to show
    menu.addmenuitem(QStringLiteral("Eins"), [&] { ran << QStringLiteral("1"); });
    menu.addmenuitem(QStringLiteral("Zwei"), [&] { ran << QStringLiteral("2"); });
    EXPECT_EQ(menu.nmenuitems, 2);
    prompter.expectMenu(QStringLiteral("Eins|Zwei"), QStringLiteral("Zwei"));
    menu.domenu();
    EXPECT_EQ(ran, QStringList{QStringLiteral("2")});
}

TEST_F(Toolbars, ProgressBar)
{
    xprogressbar p;
    p.resize(206, 24);
    p.setpercent(50);
    // Half of 200, not of 206: six pixels of the width do not count.
    EXPECT_EQ(p.bar->width(), 100);
    EXPECT_EQ(p.lbl->text(), QStringLiteral("50 %"));
    p.setpercent(101); // changes nothing
    EXPECT_EQ(p.bar->width(), 100);
    EXPECT_EQ(p.lbl->text(), QStringLiteral("50 %"));
    p.reset();
    EXPECT_EQ(p.bar->width(), 0);
    EXPECT_EQ(p.lbl->text(), QStringLiteral("0 %"));
}

TEST_F(Toolbars, SplitterKeepsItsLimitsAndItsPlace)
{
    settings.values.insert(QStringLiteral("WindowSize/splModellSpl"), QStringLiteral("50"));
    QWidget page;
    page.resize(300, 500);
    {
        // The inner block ends the splitter's life, and the value checked after it is the
        // corrected one.
        xsplitter s(QStringLiteral("splModell"), &page);
        s.nmintop = 85;
        s.nminbottom = 79;
        // The position counts from the bottom. The stored 50 is raised to the minimum of 79, which
        // on a page 500 high puts the top edge at 500 - 79 = 421.
        EXPECT_EQ(s.getsplitterpos(), 421); // below the bottom minimum: stops there
        EXPECT_EQ(s.nsplittpos, 79);
        EXPECT_EQ(s.y(), 421);
    }
    EXPECT_EQ(settings.values.value(QStringLiteral("WindowSize/splModellSpl")), QStringLiteral("79"));
    settings.values.clear();
    xsplitter fresh(QStringLiteral("splNeu"), &page);
    EXPECT_EQ(fresh.nsplittpos, 200);
}

} // namespace
} // namespace kita
