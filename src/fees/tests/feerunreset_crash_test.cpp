// Undoing the second run of a month in a child process that is killed at each of its
// writes into the client's database: afterwards the run is undone whole or not at all,
// the first run of the month keeps its vouchers and debits, and the next start undoes
// the run.

#include "billingfixture.h"
#include "data/clientschema.h"
#include "fees/calcbbelege.h"
#include "fees/feerunreset.h"
#include "support/clientfixture.h"
#include "support/pagewrites.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <cstdlib>
#include <gtest/gtest.h>

namespace kita::test {
namespace {

class FeeRunResetCrash : public ClientFixture
{
protected:
    FeeRunResetCrash()
        : ClientFixture(ClientSetup()
                            .today(QDate(2025, 3, 20))
                            .client(QStringLiteral("K01"), 1)
                            .clientTables()
                            .systemTables())
    {
    }
    void SetUp() override
    {
        ClientFixture::SetUp();
        ASSERT_TRUE(registerClientSchema());
        BillingFixture f;
        ASSERT_TRUE(f.seed(40)) << f.error.toStdString();
        // The fixture's run 1 billed child 11 on 5 March; the month's run of the 20th bills
        // the rest. Each has its direct debits waiting for the SEPA file.
        bocalcbbelege run;
        run.parameters.labrechnungsmodus = true;
        ASSERT_TRUE(run.getbeitragsdaten(1, BillingFixture::billingDay()));
        ASSERT_TRUE(run.writeabrechnungspositionen());
        second = run.nblaufnr;
        ASSERT_GT(second, 1);
        Transaction t(db());
        for (int i = 1; i <= 30; ++i)
            ASSERT_TRUE(
                db().exec(QStringLiteral("INSERT INTO szahlung (sznr, laufid, blnr, status, betrag, verwzw) "
                                         "VALUES (?, '0000012503', ?, 0, 10, ?)"),
                          {Value(qint64(i)), Value(qint64(i <= 5 ? 1 : second)), Value(QString(120, u'x'))}));
        ASSERT_TRUE(db().exec(QStringLiteral("UPDATE adressen SET bexpnr = ?"), {Value(second)}));
        // The second run's invoice drew number 20, the last drawn: the undo gives it back.
        ASSERT_TRUE(db().exec(
            QStringLiteral("INSERT INTO main.rechnung (renr, belegnr, abrlaufnr) VALUES (1, 20, ?)"),
            {Value(second)}));
        ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO main.rechnblk (rbnr, renr) VALUES (1, 1)")));
        ASSERT_TRUE(t.commit());
        storeNextBelegNr(21, 2025);
        before = state();
        session.close();
        ASSERT_TRUE(
            QFile::copy(clientDir() + QStringLiteral("/DIDI.db"), dir.path() + QStringLiteral("/kept.db")));
        // The voucher counter is kept in the system folder's database.
        ASSERT_TRUE(QFile::copy(systemDir() + QStringLiteral("/DIDI.db"),
                                dir.path() + QStringLiteral("/keptsys.db")));
    }
    void restore()
    {
        session.close();
        restoreKeptDatabase(dir.path() + QStringLiteral("/kept.db"),
                            clientDir() + QStringLiteral("/DIDI.db"));
        restoreKeptDatabase(dir.path() + QStringLiteral("/keptsys.db"),
                            systemDir() + QStringLiteral("/DIDI.db"));
    }
    void reopen()
    {
        ASSERT_TRUE(session.open(clientDir(), systemDir())) << session.lastError().toStdString();
    }
    // The exit code of the child that undoes the run; -2 killed. write > 0 kills it
    // before that page write, 0 only counts.
    int undo(int write = -1)
    {
        return runPageWriteChild(QStringLiteral("FeeRunResetChild.DISABLED_Undo"),
                                 {{QStringLiteral("KITA_CHILD_ROOT"), dir.path()},
                                  {QStringLiteral("KITA_CHILD_RUN"), QString::number(second)}},
                                 write, clientDir() + QStringLiteral("/DIDI.db"));
    }
    QString one(const char *sql) { return queryRows(db(), QString::fromLatin1(sql)).value(0); }
    KilledRun killedRun(std::function<int(int)> run)
    {
        return {std::move(run),
                [this] { restore(); },
                [this] { reopen(); },
                [this] { session.close(); },
                [this] { return state(); },
                [this] { return queryRows(db(), QStringLiteral("PRAGMA main.integrity_check")); }};
    }
    // The runs, the billed positions of each, the debits of each, the run numbers on the
    // addresses, the invoices and the next voucher number.
    QString state()
    {
        return one("SELECT (SELECT count(*) FROM main.rechnung)") + u'/' +
               QString::number(getNextBelegNr(2025)) + u'/' +
               one("SELECT (SELECT group_concat(blnr) FROM (SELECT blnr FROM main.blauf ORDER BY blnr)) || "
                   "'/' || "
                   "(SELECT count(*) FROM main.bpos WHERE abrlaufnr = 1) || '/' || (SELECT count(*) FROM "
                   "main.bpos WHERE abrlaufnr > 1) || '/' || (SELECT count(*) FROM main.szahlung WHERE blnr "
                   "= 1) "
                   "|| '/' || (SELECT count(*) FROM main.szahlung WHERE blnr > 1) || '/' || (SELECT count(*) "
                   "FROM "
                   "main.adressen WHERE bexpnr > 0)");
    }

    qint64 second = 0;
    QString before;
};

TEST_F(FeeRunResetCrash, AKillAtAnyWriteUndoesTheRunWholeOrNotAndKeepsTheFirstRun)
{
    ASSERT_EQ(undo(0), 0);
    const int writes = countedPageWrites(dir.path());
    ASSERT_GE(writes, 3);
    reopen();
    const QString after = state();
    EXPECT_EQ(after, QStringLiteral("0/20/1/2/0/5/0/0"));
    ASSERT_NE(after, before);
    // The next start undoes what is left.
    expectWholeOrNothingAtEachWrite(killedRun([this](int write) { return undo(write); }), writes, before,
                                    after);
}

// The child: undoes the run on the installation; a run already undone counts as done.
TEST(FeeRunResetChild, DISABLED_Undo)
{
    const QString root = qEnvironmentVariable("KITA_CHILD_ROOT");
    ASSERT_FALSE(root.isEmpty());
    const bool counting = test::installPageWriteKill();
    SimpleContext ctx;
    ScopedAppContext scopedCtx(&ctx);
    ctx.setToday(QDate(2025, 3, 20));
    ctx.setClient(QStringLiteral("K01"), 1);
    ScriptedPrompter prompter;
    prompter.allowMessages();
    ScopedPrompter scopedPrompter(&prompter);
    registerClientSchema();
    registerSystemTables();
    Session session;
    ASSERT_TRUE(session.open(root + QStringLiteral("/client"), root + QStringLiteral("/system")))
        << session.lastError().toStdString();
    ScopedSession scoped(&session);
    const qint64 run = qEnvironmentVariable("KITA_CHILD_RUN").toLongLong();
    const bool there = session.connection()
                           .selectValue(QStringLiteral("SELECT count(*) FROM main.blauf WHERE blnr = ?"),
                                        {Value(run)}, Value(qint64(0)))
                           .toInt() == 1;
    if (there) {
        EXPECT_EQ(undobeitragslauf(run, 1, QDate(2025, 3, 20), QStringLiteral("Kindergarten")), QString());
    }
    if (counting) {
        QFile f(root + QStringLiteral("/schreibzugriffe"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray::number(test::pageWritesSeen()));
    }
}

} // namespace
} // namespace kita::test
