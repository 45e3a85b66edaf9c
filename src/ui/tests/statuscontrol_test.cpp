/*
 * Drives a StatusControl against a scripted prompter and compares the log of window actions and
 * the messages it leaves. Opening starts a count at zero, progress calls raise it and label some
 * steps, and ending reports the total. Further tests cover calls without a window, a second
 * opening and silent runs, where the report goes to the context.
 */
#include "ui/statuscontrol.h"
#include "util/appcontext.h"
#include "util/scriptedprompter.h"

#include <gtest/gtest.h>

using namespace kita;

namespace {
struct Status : ::testing::Test
{
    // The context and the prompter are declared before the scoped objects that point to them, so
    // they are destroyed after them.
    SimpleContext context;
    ScriptedPrompter script;
    ScopedAppContext useContext{&context};
    ScopedPrompter usePrompter{&script};
    StatusControl status;
};
} // namespace

TEST_F(Status, ProgressLabelsEveryStepthCall)
{
    status.openstatus("Beitragslauf", "Vorbereitung");
    // The label carries the count before the call: with the usual step of 10, the calls at 0, 10
    // and 20 write text and the total ends at 25.
    for (int i = 0; i < 25; ++i)
        status.progressstatus("Kinder berechnet");
    EXPECT_EQ(status.nprogress(), 25);
    EXPECT_EQ(script.statusTexts(), (QStringList{"Vorbereitung", "0 Kinder berechnet", "10 Kinder berechnet",
                                                 "20 Kinder berechnet"}));
    script.expectMessage();
    status.endstatus("Kinder berechnet");
    EXPECT_EQ(script.messages(), QStringList{"25 Kinder berechnet"});
    EXPECT_EQ(script.statusLog().last(), "close");
    EXPECT_FALSE(status.isOpen());
    EXPECT_TRUE(script.satisfied());
}

TEST_F(Status, StepAndShowstatusReset)
{
    status.openstatus("", "");
    EXPECT_EQ(script.statusLog().first(), "open:" + context.caption() + ":");
    for (int i = 0; i < 5; ++i)
        status.progressstatus("Sätze", 2);
    status.showstatus("Neu");
    EXPECT_EQ(status.nprogress(), 0);
    status.progressstatus("Sätze", 0); // no step of 0: the usual 10
    status.progressstatus("Sätze", 0);
    EXPECT_EQ(script.statusTexts(), (QStringList{"", "0 Sätze", "2 Sätze", "4 Sätze", "Neu", "0 Sätze"}));
}

TEST_F(Status, NothingHappensWithoutAWindow)
{
    status.showstatus("x");
    status.progressstatus("x");
    status.closestatus();
    EXPECT_TRUE(script.statusLog().isEmpty());
    EXPECT_EQ(status.nprogress(), 0);
    script.expectMessage("Keine Datensätze exportiert");
    status.endstatus("Datensätze exportiert");
    EXPECT_TRUE(script.satisfied());
    EXPECT_TRUE(script.statusLog().isEmpty());
}

TEST_F(Status, SecondOpenReusesAndResets)
{
    status.openstatus("Eins", "a");
    status.progressstatus("b");
    status.openstatus("Zwei", "c");
    EXPECT_EQ(status.nprogress(), 0);
    // No "close" stands between the two openings.
    EXPECT_EQ(script.statusLog(), (QStringList{"open:Eins:a", "text:0 b", "open:Zwei:c"}));
    // With a window open and no progress the report says 0; without a window it said "Keine"
    // above.
    script.expectMessage("0 fertig");
    status.endstatus("fertig");
    EXPECT_TRUE(script.satisfied());
}

TEST_F(Status, EndstatusGoesToTheSilentLogInSilentRuns)
{
    context.setSilent(true);
    status.openstatus("Export");
    for (int i = 0; i < 3; ++i)
        status.progressstatus("Kinder");
    status.endstatus("Kinder exportiert");
    EXPECT_EQ(context.silentLines(), QStringList{"3 Kinder exportiert"});
    EXPECT_TRUE(script.prompts().isEmpty());
}
