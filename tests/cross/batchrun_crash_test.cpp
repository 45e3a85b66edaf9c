// The runs that write many records, each in a child process killed at each of its writes
// into the client's database: cutting the children's periods (an administrator's run with
// its backup), setting the monthly vouchers inactive under the month lock, ending bookings with
// follow-ups and setting the children's leaving. Afterwards the run stands whole or not at
// all, and the next run goes through to the same end as one that was never cut off.

#include "admin/cutperiods.h"
#include "admin/guardedrun.h"
#include "children/childbatch.h"
#include "data/clientschema.h"
#include "data/systables.h"
#include "fees/tests/billingfixture.h"
#include "fees/voucherdeactivation.h"
#include "occupancy/batchbelegung.h"
#include "support/clientfixture.h"
#include "support/pagewrites.h"
#include "users/usersinstall.h"
#include "users/xuser.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace kita::test {
namespace {

constexpr int kChildren = 4;

QDate today()
{
    return BillingFixture::billingDay();
}

// Runs the named run over the seeded children; false when it did not go through.
bool runNamed(const QString &name)
{
    QList<qint64> children;
    QList<Value> bookings;
    for (int i = 1; i <= kChildren; ++i) {
        children << i;
        bookings << Value(qint64(i));
    }
    if (name == u"periods")
        return clearBuchungen(QDate(2024, 10, 1));
    if (name == u"vouchers") {
        VoucherDeactivation batch;
        for (qint64 i : std::as_const(children))
            batch.agreements << 1000 + i;
        batch.cminjm = batch.cmaxjm = QStringLiteral("202504");
        return batch.run();
    }
    if (name == u"bookings") {
        FollowUpBookingRun run;
        run.dEndDate = QDate(2025, 7, 31);
        run.lFolgeBuchung = true;
        run.run(bookings);
        return !run.clogfile.isEmpty() && run.nFailed == 0;
    }
    AustrittRun run;
    run.datum = QDate(2025, 7, 31);
    run.grund = QStringLiteral("Umzug");
    run.buchungen = true;
    run.beitraege = true;
    QString file;
    austrittkinder(children, run, &file);
    return !file.isEmpty();
}

class BatchRunCrash : public ClientFixture, public ::testing::WithParamInterface<const char *>
{
protected:
    BatchRunCrash()
        : ClientFixture(
              ClientSetup().today(today()).client(QStringLiteral("K01"), 1).clientTables().systemTables())
    {
    }
    void SetUp() override
    {
        ClientFixture::SetUp();
        ASSERT_TRUE(registerClientSchema());
        BillingFixture f;
        ASSERT_TRUE(f.seed(kChildren)) << f.error.toStdString();
        // The follow-up bookings get keys past the seeded ones.
        ASSERT_GT(NewIntIDBlock(QStringLiteral("BELEGUNG"), 0, QStringLiteral("belegung"),
                                Catalogue::instance().table(QStringLiteral("belegung"))->keyField),
                  0);
        before = state();
        session.close();
        ASSERT_TRUE(QFile::copy(database(), dir.path() + QStringLiteral("/kept.db")));
    }
    QString database() const { return clientDir() + QStringLiteral("/DIDI.db"); }
    void restore()
    {
        session.close();
        restoreKeptDatabase(dir.path() + QStringLiteral("/kept.db"), database());
    }
    void reopen()
    {
        ASSERT_TRUE(session.open(clientDir(), systemDir())) << session.lastError().toStdString();
    }
    // The child's exit code; write > 0 kills it before that page write, 0 only counts.
    int run(int write = -1)
    {
        return runPageWriteChild(QStringLiteral("BatchRunCrashChild.DISABLED_Run"),
                                 {{QStringLiteral("KITA_CHILD_ROOT"), dir.path()},
                                  {QStringLiteral("KITA_CHILD_RUN"), QString::fromLatin1(GetParam())}},
                                 write, database());
    }
    QString one(const char *sql) { return queryRows(db(), QString::fromLatin1(sql)).join(u','); }
    KilledRun killedRun(std::function<int(int)> run)
    {
        return {std::move(run),
                [this] { restore(); },
                [this] { reopen(); },
                [this] { session.close(); },
                [this] { return state(); },
                [this] { return queryRows(db(), QStringLiteral("PRAGMA main.integrity_check")); }};
    }
    // What the runs change: leaving dates, bookings, agreements and vouchers and their
    // positions.
    QString state()
    {
        return one("SELECT kindnr || ':' || ifnull(austrdat, '') FROM main.kind ORDER BY kindnr") + u'/' +
               one("SELECT kindnr || ':' || ifnull(belvon, '') || '-' || ifnull(belbis, '') FROM "
                   "main.belegung "
                   "ORDER BY kindnr, belvon") +
               u'/' +
               one("SELECT bgnr || ':' || btyp || ':' || ifnull(gueltigvon, '') || '-' || ifnull(gueltigbis, "
                   "'') "
                   "FROM main.bbeleg ORDER BY bgnr") +
               u'/' + one("SELECT count(*) FROM main.bpos");
    }

    QString before;
};

TEST_P(BatchRunCrash, AKillAtAnyWriteLeavesTheRunWholeOrNotAndTheNextRunGoesThrough)
{
    ASSERT_EQ(run(0), 0);
    const int writes = countedPageWrites(dir.path());
    ASSERT_GE(writes, 2);
    reopen();
    const QString after = state();
    ASSERT_NE(after, before);
    expectWholeOrNothingAtEachWrite(killedRun([this](int write) { return run(write); }), writes, before,
                                    after);
}

INSTANTIATE_TEST_SUITE_P(Runs, BatchRunCrash,
                         ::testing::Values("periods", "vouchers", "bookings", "leaving"));

// The child: the administrator runs the named run on the installation, answering its
// question with "Ja".
TEST(BatchRunCrashChild, DISABLED_Run)
{
    const QString root = qEnvironmentVariable("KITA_CHILD_ROOT");
    ASSERT_FALSE(root.isEmpty());
    const bool counting = test::installPageWriteKill();
    SimpleContext ctx;
    ScopedAppContext scopedCtx(&ctx);
    ctx.setToday(today());
    ctx.setClient(QStringLiteral("K01"), 1);
    ctx.setSilent(true);
    ctx.setFolder(u'g', root + QStringLiteral("/group"));
    ctx.setFolder(u'l', root + QStringLiteral("/"));
    ctx.setFolder(u't', root + QStringLiteral("/"));
    QDir().mkpath(root + QStringLiteral("/group"));
    ScriptedPrompter prompter;
    prompter.allowMessages();
    prompter.expectQuestion(QString(), true);
    ScopedPrompter scopedPrompter(&prompter);
    installRunRight();
    installRunBackup();
    currentUser().ladminmode = true;
    registerClientSchema();
    registerSystemTables();
    Session session;
    ASSERT_TRUE(session.open(root + QStringLiteral("/client"), root + QStringLiteral("/system")))
        << session.lastError().toStdString();
    ScopedSession scoped(&session);
    EXPECT_TRUE(runNamed(qEnvironmentVariable("KITA_CHILD_RUN")))
        << (prompter.texts() + ctx.silentLines()).join(u'\n').toStdString();
    if (counting) {
        QFile f(root + QStringLiteral("/schreibzugriffe"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray::number(test::pageWritesSeen()));
    }
}

} // namespace
} // namespace kita::test
