// The fee journal's two markings, "bezahlt" on billed positions and its take-back, in a child
// process killed at each step of its run: afterwards every marked position has changed or
// none has, and the marking started again reaches the state after it.

#include "data/clientschema.h"
#include "data/systables.h"
#include "fees/feejournal.h"
#include "support/clientfixture.h"
#include "support/pagewrites.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace kita::test {
namespace {

// The test process fills the database and keeps a copy; child processes started by mark() do the
// marking and are killed in it, and state() reads what they left. The session is closed before a
// child starts, so parent and child do not have the database open together.
class FeeJournalCrash : public ClientFixture
{
protected:
    FeeJournalCrash()
        : ClientFixture(ClientSetup().client(QStringLiteral("T1"), 5).clientTables().systemTables())
    {
    }
    void SetUp() override
    {
        ClientFixture::SetUp();
        ASSERT_TRUE(registerClientSchema());
        // Voucher 40 with three billed positions, voucher 60 with three paid ones.
        for (const char *sql : {
                 "INSERT INTO main.bbeleg (bgnr, btyp, kindnr, bjahr, bmonat, bznr, mnr) VALUES "
                 "(40, 'B', 1, 2025, 11, 10, 5), (60, 'B', 1, 2025, 12, 10, 5)",
                 "INSERT INTO main.bpos (bpnr, parentnr, ptyp, pstatus, lfdnr, bartnr, text, betragbz, "
                 "abrlaufnr, bezahltam, mnr) VALUES "
                 "(41, 40, 'B', 'A', 1, 1, 'Beitrag', 300000, 7, '', 5), "
                 "(42, 40, 'B', 'A', 2, 1, 'Essen', 600000, 7, '', 5), "
                 "(43, 40, 'B', 'A', 3, 1, 'Getränke', 100000, 7, '', 5), "
                 "(61, 60, 'B', 'B', 1, 1, 'Beitrag', 300000, 8, '2025-12-01', 5), "
                 "(62, 60, 'B', 'B', 2, 1, 'Essen', 600000, 8, '2025-12-01', 5), "
                 "(63, 60, 'B', 'B', 3, 1, 'Getränke', 100000, 8, '2025-12-01', 5)",
             })
            ASSERT_TRUE(db().exec(QString::fromUtf8(sql))) << sql << " " << db().lastError().toStdString();
        // Closed before copying, so that the copy is complete and the child finds the database
        // free.
        session.close();
        ASSERT_TRUE(QFile::copy(database(), dir.path() + QStringLiteral("/kept.db")));
    }
    QString database() const { return clientDir() + QStringLiteral("/DIDI.db"); }
    // Returns the child's exit code. Without a crash step the child runs to its end. The test it
    // starts is disabled, so an ordinary run of the suite passes it over.
    int mark(const char *marking, const char *crashAt = "")
    {
        return runPageWriteChild(QStringLiteral("FeeJournalMarkingChild.DISABLED_Run"),
                                 {{QStringLiteral("KITA_CHILD_ROOT"), dir.path()},
                                  {QStringLiteral("KITA_CHILD_MARKING"), QString::fromLatin1(marking)},
                                  {QStringLiteral("KITA_CRASH_AT"), QString::fromLatin1(crashAt)}},
                                 -1, database());
    }
    // The positions' states and dates of payment of one voucher.
    QString state(int voucher)
    {
        // EXPECT here, since ASSERT needs a function returning void.
        EXPECT_TRUE(session.open(clientDir(), systemDir())) << session.lastError().toStdString();
        // coalesce is needed because joining NULL with || makes the whole text NULL. An unpaid
        // position reads "A:" with nothing after the colon.
        const QString s = queryRows(db(),
                                    QStringLiteral("SELECT pstatus || ':' || coalesce(bezahltam, '') FROM "
                                                   "main.bpos WHERE parentnr = ? ORDER BY bpnr"),
                                    {Value(qint64(voucher))})
                              .join(u' ');
        session.close();
        return s;
    }
};

TEST_F(FeeJournalCrash, AKillAtAStepOfEachMarkingLeavesAllPositionsMarkedOrNone)
{
    struct Marking
    {
        const char *name;
        int voucher;
        QString before, after;
    };
    const Marking markings[] = {
        {"setpaid", 40, QStringLiteral("A: A: A:"), QStringLiteral("B:2025-12-20 B:2025-12-20 B:2025-12-20")},
        {"takeback", 60, QStringLiteral("B:2025-12-01 B:2025-12-01 B:2025-12-01"),
         QStringLiteral("A: A: A:")},
    };
    for (const Marking &m : markings) {
        for (const char *step : kBatchRunSteps) {
            const std::string at = std::string(m.name) + " at " + step;
            // Each step starts from the kept copy, so one kill cannot affect the next.
            restoreKeptDatabase(dir.path() + QStringLiteral("/kept.db"), database());
            ASSERT_EQ(state(m.voucher), m.before) << at;
            // A kill ends the child with 86 and a full run with 0, so a step that was never
            // reached fails here.
            EXPECT_EQ(mark(m.name, step), 86) << at;
            const bool stored = storedAfterKillAt(step);
            EXPECT_EQ(state(m.voucher), stored ? m.after : m.before) << at;
            // Where the kill left nothing stored, the marking is run again on the database as the
            // killed child left it, not on a fresh copy.
            if (stored)
                continue;
            EXPECT_EQ(mark(m.name), 0) << at;
            EXPECT_EQ(state(m.voucher), m.after) << at;
        }
    }
}

// The child: marks the three positions of a voucher as the journal's button does for the
// marked rows, paid on 20 December or taken back.
TEST(FeeJournalMarkingChild, DISABLED_Run)
{
    // Without the variable the test was not started by the parent, and it stops before opening a
    // database.
    const QString root = qEnvironmentVariable("KITA_CHILD_ROOT");
    ASSERT_FALSE(root.isEmpty());
    // A new process shares no objects with its parent, so context, prompter and table
    // registrations are set up again here; client name and number match the fixture's.
    SimpleContext ctx;
    ScopedAppContext scopedCtx(&ctx);
    ctx.setClient(QStringLiteral("T1"), 5);
    ctx.setToday(QDate(2025, 12, 24));
    ScriptedPrompter prompter;
    prompter.allowMessages();
    ScopedPrompter scopedPrompter(&prompter);
    registerClientSchema();
    registerSystemTables();
    Session session;
    ASSERT_TRUE(session.open(root + QStringLiteral("/client"), root + QStringLiteral("/system")))
        << session.lastError().toStdString();
    ScopedSession scoped(&session);
    // 3 means that all positions of the voucher changed. A failed check gives the child a non-zero
    // exit code, which is how the parent learns of it.
    if (qEnvironmentVariable("KITA_CHILD_MARKING") == u"setpaid")
        EXPECT_EQ(feejournal::setpaid({41, 42, 43}, QDate(2025, 12, 20)), 3);
    else
        EXPECT_EQ(feejournal::takeback({61, 62, 63}), 3);
}

} // namespace
} // namespace kita::test
