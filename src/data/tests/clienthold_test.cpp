/*
 * Checks who may hold a client's directory at the same time: any number of shared holds, or a
 * single exclusive one. The first two tests work on ClientHold directly, taking, changing and
 * releasing; the last shows that a Session takes a shared hold when it opens and gives it back
 * when it closes.
 */
#include "data/clienthold.h"
#include "data/session.h"
#include "support/tempdir.h"
#include "util/scriptedprompter.h"

#include <QDir>
#include <gtest/gtest.h>

namespace kita::test {
namespace {

using Mode = ClientHold::Mode;

TEST(ClientHold, SharedHoldsGoTogetherAnExclusiveOneStandsAlone)
{
    TempDir dir;
    const struct
    {
        Mode first, second;
        bool together;
    } cases[] = {{Mode::Shared, Mode::Shared, true},
                 {Mode::Shared, Mode::Exclusive, false},
                 {Mode::Exclusive, Mode::Shared, false},
                 {Mode::Exclusive, Mode::Exclusive, false}};
    for (const auto &c : cases) {
        // New holds for each case on the same directory: the next case can only start because a
        // hold ends with its object.
        ClientHold a, b;
        ASSERT_TRUE(a.take(dir.path(), c.first)) << a.lastError().toStdString();
        EXPECT_EQ(b.take(dir.path(), c.second), c.together);
        if (!c.together) {
            // A refused take leaves the object without a hold but with a reason, and it can be
            // used again.
            EXPECT_FALSE(b.held());
            EXPECT_FALSE(b.lastError().isEmpty());
            a.release();
            EXPECT_TRUE(b.take(dir.path(), c.second)) << "free once the first is gone";
        }
    }
}

TEST(ClientHold, ChangeToExclusiveWaitsForTheOthersAndKeepsTheSharedHoldMeanwhile)
{
    TempDir dir;
    ClientHold mine, other;
    ASSERT_TRUE(mine.take(dir.path(), Mode::Shared));
    ASSERT_TRUE(other.take(dir.path(), Mode::Shared));
    // The other shared hold blocks the change. It fails at once and the own hold stays shared.
    EXPECT_FALSE(mine.change(Mode::Exclusive));
    EXPECT_TRUE(mine.lastError().contains(QStringLiteral("anderen Arbeitsplatz")));
    EXPECT_EQ(mine.mode(), Mode::Shared);
    // Still shared: no third session can have it exclusively.
    ClientHold third;
    EXPECT_FALSE(third.take(dir.path(), Mode::Exclusive));
    other.release();
    EXPECT_TRUE(mine.change(Mode::Exclusive));
    EXPECT_FALSE(other.take(dir.path(), Mode::Shared));
    EXPECT_TRUE(other.lastError().contains(QStringLiteral("wiederhergestellt")));
    // Going back to shared lets the other in without a release in between.
    EXPECT_TRUE(mine.change(Mode::Shared));
    EXPECT_TRUE(other.take(dir.path(), Mode::Shared));
}

TEST(ClientHold, SessionHoldsItsClientSharedAndIsRefusedWhileItIsHeldExclusively)
{
    TempDir dir;
    ScriptedPrompter prompter;
    prompter.allowMessages();
    ScopedPrompter scoped(&prompter);
    const QString client = dir.path() + QStringLiteral("/client"),
                  system = dir.path() + QStringLiteral("/system");
    // The hold is taken before a session exists, so the client's directory must be made here.
    ASSERT_TRUE(QDir().mkpath(client));
    ClientHold restore;
    ASSERT_TRUE(restore.take(client, Mode::Exclusive)) << restore.lastError().toStdString();
    Session s;
    EXPECT_FALSE(s.open(client, system));
    EXPECT_TRUE(s.lastError().contains(QStringLiteral("wiederhergestellt"))) << s.lastError().toStdString();
    restore.release();
    // The same session object opens after its refusal.
    ASSERT_TRUE(s.open(client, system)) << s.lastError().toStdString();
    // The open session's shared hold now keeps the exclusive one out until close().
    EXPECT_FALSE(restore.take(client, Mode::Exclusive));
    s.close();
    EXPECT_TRUE(restore.take(client, Mode::Exclusive)) << restore.lastError().toStdString();
}

} // namespace
} // namespace kita::test
