// A fee run of 2,000 children written by a child process that is killed before, inside
// and after the commit and at random moments: afterwards the client holds no run or the
// whole run, its databases are sound and the next start bills the month. Two processes
// writing the runs of two schemes at once draw distinct run, voucher and invoice numbers.

#include "billingfixture.h"
#include "data/clientschema.h"
#include "data/systables.h"
#include "fees/calcbbelege.h"
#include "support/clientfixture.h"
#include "support/pagewrites.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRandomGenerator>
#include <QSet>
#include <QThread>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>

namespace kita::test {
namespace {

constexpr int kChildren = 2000;

ClientSetup setup()
{
    return ClientSetup()
        .today(QDate(2025, 3, 20))
        .client(QStringLiteral("K01"), 1)
        .clientTables()
        .systemTables();
}

class FeeRunCrash : public ClientFixture
{
protected:
    FeeRunCrash() : ClientFixture(setup()) {}

    void seed(bool twoSchemes)
    {
        ASSERT_TRUE(registerClientSchema());
        Transaction t(db());
        BillingFixture f;
        ASSERT_TRUE(f.seed(kChildren, twoSchemes)) << f.error.toStdString();
        ASSERT_TRUE(t.commit());
    }

    QProcess *start(const QString &scheme, const char *crashAt = nullptr, int write = -1, bool draw = false)
    {
        auto *p = new QProcess;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("KITA_CHILD_DRAW"), draw ? QStringLiteral("1") : QStringLiteral("0"));
        env.insert(QStringLiteral("KITA_CHILD_ROOT"), dir.path());
        env.insert(QStringLiteral("KITA_CHILD_SCHEME"), scheme);
        env.remove(QStringLiteral("KITA_CRASH_AT"));
        env.remove(QStringLiteral("KITA_CRASH_WRITE"));
        if (crashAt)
            env.insert(QStringLiteral("KITA_CRASH_AT"), QString::fromLatin1(crashAt));
        if (write >= 0)
            env.insert(QStringLiteral("KITA_CRASH_WRITE"),
                       QString::number(write) + u':' + clientDir() + QStringLiteral("/DIDI.db"));
        p->setProcessEnvironment(env);
        p->setProcessChannelMode(QProcess::MergedChannels);
        p->start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--gtest_also_run_disabled_tests"),
                  QStringLiteral("--gtest_filter=FeeRunChild.DISABLED_Write")});
        EXPECT_TRUE(p->waitForStarted());
        return p;
    }

    // The exit code; -2 for a process that was killed.
    int finish(QProcess *p)
    {
        const bool ended = p->state() == QProcess::NotRunning || p->waitForFinished(300000);
        const int rc = !ended ? -1 : p->exitStatus() == QProcess::NormalExit ? p->exitCode() : -2;
        if (rc != 0 && rc != 3 && rc != 86 && rc != -2)
            ADD_FAILURE() << p->readAll().toStdString();
        output = QString::fromUtf8(p->readAll());
        delete p;
        return rc;
    }

    // The client's database as it was before the run, for the next kill.
    void keep()
    {
        ASSERT_TRUE(
            QFile::copy(clientDir() + QStringLiteral("/DIDI.db"), dir.path() + QStringLiteral("/kept.db")));
    }
    void restore()
    {
        session.close();
        QFile::remove(clientDir() + QStringLiteral("/DIDI.db-journal"));
        QFile::remove(clientDir() + QStringLiteral("/DIDI.db"));
        ASSERT_TRUE(
            QFile::copy(dir.path() + QStringLiteral("/kept.db"), clientDir() + QStringLiteral("/DIDI.db")));
    }
    void reopen()
    {
        ASSERT_TRUE(session.open(clientDir(), systemDir())) << session.lastError().toStdString();
    }

    QString one(const char *sql) { return queryRows(db(), QString::fromLatin1(sql)).value(0); }
    // Run records, billed positions and vouchers of the month.
    QString state()
    {
        return one("SELECT (SELECT count(*) FROM main.blauf) || '/' || (SELECT count(*) FROM main.bpos WHERE "
                   "abrlaufnr > 1) || '/' || (SELECT count(*) FROM main.bbeleg WHERE btyp = 'B')");
    }
    void sound(const std::string &step)
    {
        for (const char *schema : {"main", "sys"})
            EXPECT_EQ(
                queryRows(db(), QStringLiteral("PRAGMA %1.integrity_check").arg(QString::fromLatin1(schema))),
                QStringList{"ok"})
                << step;
    }

    QString output;
};

TEST_F(FeeRunCrash, AKilledRunLeavesNoRunOrTheWholeRunAndTheNextStartBillsTheMonth)
{
    seed(false);
    const QString none = state();
    keep();
    session.close();
    // One run through: its page writes and its time, and what a whole run leaves.
    QElapsedTimer timer;
    timer.start();
    ASSERT_EQ(finish(start(QStringLiteral("1"), nullptr, 0)), 0) << output.toStdString();
    const qint64 took = timer.elapsed();
    QFile counted(dir.path() + QStringLiteral("/schreibzugriffe"));
    ASSERT_TRUE(counted.open(QIODevice::ReadOnly));
    const int writes = counted.readAll().toInt();
    ASSERT_GE(writes, 20);
    reopen();
    const QString whole = state();
    ASSERT_NE(whole, none);
    EXPECT_EQ(whole.section(u'/', 1, 1).toInt(), 2 * (kChildren - 3) + 1);

    struct Kill
    {
        const char *step;
        int write;
        int afterMs;
    };
    QList<Kill> kills = {{"feerun-begun", -1, -1},  {"feerun-half", -1, -1},   {"feerun-written", -1, -1},
                         {nullptr, writes / 2, -1}, {nullptr, writes - 2, -1}, {"feerun-committed", -1, -1}};
    QRandomGenerator random(20250320);
    for (int i = 0; i < 10; ++i)
        kills << Kill{nullptr, -1, int(random.bounded(qint64(took)))};
    for (const Kill &k : kills) {
        const std::string step = k.step         ? std::string(k.step)
                                 : k.write >= 0 ? "page write " + std::to_string(k.write)
                                                : "kill after " + std::to_string(k.afterMs) + " ms";
        restore();
        QProcess *p = start(QStringLiteral("1"), k.step, k.write);
        if (k.afterMs >= 0 && !p->waitForFinished(k.afterMs))
            p->kill();
        const int rc = finish(p);
        EXPECT_TRUE(rc == 86 || rc == -2 || (k.afterMs >= 0 && rc == 0)) << step << ": " << rc;
        reopen();
        sound(step);
        const QString after = state();
        EXPECT_TRUE(after == none || after == whole) << step << ": " << after.toStdString();
        if (k.step && QByteArray(k.step) == "feerun-committed") {
            EXPECT_EQ(after, whole) << step;
        } else if (k.step || k.write >= 0) {
            EXPECT_EQ(after, none) << step;
        }
        // The next start bills what is left of the month: all of it, or nothing more.
        session.close();
        const int next = finish(start(QStringLiteral("1")));
        EXPECT_EQ(next, after == none ? 0 : 3) << step << ": " << output.toStdString();
        reopen();
        EXPECT_EQ(state(), whole) << step;
    }
}

TEST_F(FeeRunCrash, TwoProcessesWritingTwoSchemesAtOnceDrawDistinctNumbers)
{
    seed(true);
    session.close();
    QProcess *first = start(QStringLiteral("1"), nullptr, -1, true);
    QProcess *second = start(QStringLiteral("2"), nullptr, -1, true);
    ASSERT_EQ(finish(first), 0) << output.toStdString();
    const QStringList a = output.split(u'\n', Qt::SkipEmptyParts).filter(QStringLiteral("NR "));
    ASSERT_EQ(finish(second), 0) << output.toStdString();
    const QStringList b = output.split(u'\n', Qt::SkipEmptyParts).filter(QStringLiteral("NR "));
    reopen();
    sound("two runs");
    EXPECT_EQ(one("SELECT count(*) || '/' || count(DISTINCT blnr) || '/' || count(DISTINCT bsmanr) FROM "
                  "main.blauf"),
              QStringLiteral("2/2/2"));
    // Every child's month voucher once, under its own key.
    EXPECT_EQ(one("SELECT count(*) || '/' || count(DISTINCT bgnr) || '/' || count(DISTINCT kindnr) FROM "
                  "main.bbeleg WHERE btyp = 'B'"),
              QStringLiteral("%1/%1/%1").arg(kChildren));
    EXPECT_EQ(one("SELECT count(*) || '/' || count(DISTINCT bpnr) FROM main.bpos"),
              QStringLiteral("%1/%1").arg(4 * kChildren));
    // The accounting voucher numbers and invoice numbers the two drew for their vouchers.
    QSet<QString> seen;
    for (const QString &line : a + b) {
        EXPECT_FALSE(seen.contains(line)) << line.toStdString();
        seen << line;
    }
    EXPECT_EQ(seen.size(), 2 * kChildren);
}

// The child: determines and writes the run of its scheme on the installation, then draws
// (when asked) an accounting voucher number and an invoice number per voucher of the run,
// one "NR ..." line each. Exit code 3 when there was nothing to bill.
TEST(FeeRunChild, DISABLED_Write)
{
    const QString root = qEnvironmentVariable("KITA_CHILD_ROOT");
    ASSERT_FALSE(root.isEmpty());
    const bool counting = test::installPageWriteKill();
    SimpleContext ctx;
    ScopedAppContext scopedCtx(&ctx);
    ctx.setToday(QDate(2025, 3, 20));
    ctx.setClient(QStringLiteral("K01"), 1);
    ctx.setOption(QStringLiteral("sqlitebusytimeout"), Value(qint64(120000)));
    ScriptedPrompter prompter;
    prompter.allowMessages();
    ScopedPrompter scopedPrompter(&prompter);
    registerClientSchema();
    registerSystemTables();
    Session session;
    ASSERT_TRUE(session.open(root + QStringLiteral("/client"), root + QStringLiteral("/system")))
        << session.lastError().toStdString();
    ScopedSession scoped(&session);
    const qint64 scheme = qEnvironmentVariable("KITA_CHILD_SCHEME").toLongLong();
    bocalcbbelege run;
    run.parameters.labrechnungsmodus = true;
    if (!run.getbeitragsdaten(scheme, BillingFixture::billingDay()))
        std::_Exit(3);
    ASSERT_TRUE(run.writeabrechnungspositionen()) << prompter.messages().join(u'\n').toStdString();
    if (counting) {
        QFile f(root + QStringLiteral("/schreibzugriffe"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray::number(test::pageWritesSeen()));
    }
    for (int i = 0; qEnvironmentVariable("KITA_CHILD_DRAW") == u"1" && i < run.totals.nbelege; ++i) {
        const qint64 nr = setNextBelegNr(2025);
        const QString invoice = getNextRechnungsNr(QStringLiteral("RE"));
        ASSERT_FALSE(invoice.isEmpty());
        printf("NR %lld\nNR %s\n", nr, qPrintable(invoice));
    }
    fflush(stdout);
}

} // namespace
} // namespace kita::test
