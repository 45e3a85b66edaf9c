// The SEPA export of a billed run repeated from the list of runs, as a batch job takes
// every question's default, in a child process killed at each of its writes into the
// client's database: no payer ever has two payment rows for the run, and the next
// repeat writes the debits that are still missing, each once.

#include "data/bankkit.h"
#include "data/catalogue.h"
#include "data/clientschema.h"
#include "data/odbc.h"
#include "data/systables.h"
#include "exports/exportsinstall.h"
#include "fees/calcbbelege.h"
#include "fees/debitexport.h"
#include "fees/feeexport.h"
#include "fees/feerunexport.h"
#include "fees/tests/billingfixture.h"
#include "sepa/xsepa.h"
#include "support/clientfixture.h"
#include "support/pagewrites.h"
#include "users/usertables.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

namespace kita::test {
namespace {

// The fixture and the child test both call this, because options and schema registrations live in
// one process's memory and the child starts without them. The two sides have to agree on date,
// client and payment method, or the repeat would not continue the run that the fixture exported.
void prepareContext(SimpleContext &ctx)
{
    ctx.setToday(QDate(2025, 3, 20));
    ctx.setClient(QStringLiteral("K01"), 1);
    ctx.setOption(QStringLiteral("beitragsverfahren"), Value(QStringLiteral("SEPA")));
    registerClientSchema();
    registerSystemTables();
    registerUserTables();
    installExports();
}

// SetUp bills a run, exports it with three debits missing, and keeps a copy of the closed
// database. A round then goes restore, reexport, reopen, state. The parent's session has to be
// closed whenever a child runs, so that both processes do not work on the same SQLite file.
class SepaReexportCrash : public ClientFixture
{
protected:
    SepaReexportCrash()
        : ClientFixture(
              ClientSetup().today(QDate(2025, 3, 20)).client(QStringLiteral("K01"), 1).clientTables())
    {
    }
    void SetUp() override
    {
        ClientFixture::SetUp();
        prepareContext(ctx);
        ASSERT_TRUE(createUserTables(db()));
        // A table that the base fixture has already made is left alone, since creating it a second
        // time would fail the assertion.
        for (const char *t : {"sysblz", "sysman", "sysmba"}) {
            if (!tablePresent(QString::fromLatin1(t))) {
                ASSERT_TRUE(Catalogue::createTable(db(), *Catalogue::instance().table(QString::fromLatin1(t)),
                                                   QStringLiteral("sys")))
                    << t;
            }
        }
        ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO sys.sysblz (blz, name, bez, plz, ort, bic, pz) "
                                             "VALUES ('37040044', 'Commerzbank Köln', "
                                             "'Commerzbank', '50447', 'Köln', 'COBADEFFXXX', '13'), "
                                             "('12030000', 'DKB', 'DKB', '10117', 'Berlin', "
                                             "'BYLADEM1001', '09')")));
        ASSERT_TRUE(bindBankKit());
        ASSERT_TRUE(db().exec(QStringLiteral(
            "INSERT INTO sys.sysman (mannr, id, name, einrichtng, namedta, sepaglid, smandfrmt) VALUES (1, "
            "'K01', "
            "'Kita Sonnenschein', 'Kita Sonnenschein', 'Kita Sonnenschein', 'DE98ZZZ09999999999', "
            "'DIDI-[KINDID5]-[MANDATNR]')")));
        ASSERT_TRUE(
            db().exec(QStringLiteral("INSERT INTO sys.sysmba (banknr, mannr, lfdnr, name, blz, bic, iban) "
                                     "VALUES (1, 1, 1, 'Commerzbank', '37040044', 'COBADEFFXXX', "
                                     "'DE89370400440532013000')")));
        BillingFixture fixture;
        ASSERT_TRUE(fixture.seed(40)) << fixture.error.toStdString();
        // Three payers' mandates were not in force when the run was exported.
        ASSERT_TRUE(
            db().exec(QStringLiteral("UPDATE smandat SET gueltig = 0 WHERE smnr IN (201, 205, 209)")));
        bocalcbbelege run;
        run.parameters.labrechnungsmodus = true;
        run.parameters.dfaelligdate = QDate(2025, 4, 1);
        ASSERT_TRUE(run.getbeitragsdaten(1, BillingFixture::billingDay()));
        ASSERT_TRUE(run.writeabrechnungspositionen());
        // The member debits counts the direct debits of the whole run, including the three whose
        // mandates are off. With 20 of them, the export below writes 17 and the repeat has 3 left
        // to write.
        blnr = run.nblaufnr;
        debits = run.totals.nzahlartls;
        std::unique_ptr<bobeitragsexport> e = createBeitragsExport(QStringLiteral("boBESEPA"));
        ASSERT_TRUE(e);
        auto &ls = dynamic_cast<LastschriftExport &>(*e);
        e->ocalcbeitrag = &run;
        e->nblaufnr = blnr;
        ls.nbanknr = 1;
        ls.dfaellig = QDate(2025, 4, 1);
        e->createexportfile();
        e->ocalcbeitrag = nullptr;
        ASSERT_EQ(ls.nlscount, debits - 3);
        // Half of them went to the bank already.
        ASSERT_TRUE(
            db().exec(QStringLiteral("UPDATE szahlung SET status = 1, sepanr = 2 WHERE zahlart = 'L' AND "
                                     "smnr < 220")));
        // With the mandates in force again the repeat can write the three missing debits. Without
        // this line the state would stay at debits - 3 and never reach the full count.
        ASSERT_TRUE(db().exec(QStringLiteral("UPDATE smandat SET gueltig = 1")));
        // The session is closed before the copy, so kept.db is a settled file and not a snapshot
        // of a database in use. Each round of the test starts from this copy.
        unbindBankKit();
        session.close();
        ASSERT_TRUE(
            QFile::copy(clientDir() + QStringLiteral("/DIDI.db"), dir.path() + QStringLiteral("/kept.db")));
    }
    // Closing comes first, because replacing a file under an open SQLite connection can corrupt
    // what that connection sees. The session stays closed afterwards, which is what the child
    // needs; call reopen() before the next query.
    void restore()
    {
        session.close();
        restoreKeptDatabase(dir.path() + QStringLiteral("/kept.db"),
                            clientDir() + QStringLiteral("/DIDI.db"));
    }
    // A failed ASSERT leaves just this helper, not the test that called it, so the queries that
    // follow would then fail as well.
    void reopen()
    {
        ASSERT_TRUE(session.open(clientDir(), systemDir())) << session.lastError().toStdString();
    }
    // The child test is disabled, so a normal test run passes over it and it is started here by
    // its full name. A write of 0 makes the child count its writes, a positive number names the
    // write at which it is killed, and the default -1 lets it run through.
    int reexport(int write = -1)
    {
        return runPageWriteChild(QStringLiteral("SepaReexportChild.DISABLED_Repeat"),
                                 {{QStringLiteral("KITA_CHILD_ROOT"), dir.path()},
                                  {QStringLiteral("KITA_CHILD_RUN"), QString::number(blnr)}},
                                 write, clientDir() + QStringLiteral("/DIDI.db"));
    }
    // The run's direct debits: rows, payers, and the highest count of one payer.
    QString state()
    {
        // With 20 debits a complete run reads "20/20/1", while a second row for one payer would
        // read "21/20/2". Without any debit the inner max is NULL, and since || with NULL yields
        // NULL in SQLite, the result is not "0/0/0".
        return queryRows(db(),
                         QStringLiteral("SELECT count(*) || '/' || count(DISTINCT smnr) || '/' || "
                                        "(SELECT max(n) FROM (SELECT count(*) AS n FROM main.szahlung WHERE "
                                        "zahlart = 'L' GROUP BY smnr)) FROM main.szahlung WHERE zahlart = "
                                        "'L'"))
            .value(0);
    }

    qint64 blnr = 0;
    int debits = 0;
};

// A first child repeats the export undisturbed and counts its writes. The loop then takes a fresh
// copy of the database for each of these writes, kills a child there, checks what is left, and
// repeats twice without a kill.
TEST_F(SepaReexportCrash, AKillAtAnyWriteNeverLeavesAPayerTwoDebitsAndTheNextRepeatWritesTheRest)
{
    ASSERT_EQ(reexport(0), 0);
    QFile counted(dir.path() + QStringLiteral("/schreibzugriffe"));
    ASSERT_TRUE(counted.open(QIODevice::ReadOnly));
    // Text that is no number becomes 0 here. The check below stops the test then, as the loop
    // would otherwise run no round and pass without testing anything.
    const int writes = counted.readAll().toInt();
    ASSERT_GE(writes, 1);
    reopen();
    // One arg() call replaces both %1, so 20 debits give "20/20/1".
    const QString whole = QStringLiteral("%1/%1/1").arg(debits);
    EXPECT_EQ(state(), whole);
    const QString before = QStringLiteral("%1/%1/1").arg(debits - 3);
    for (int write = 1; write <= writes; ++write) {
        restore();
        EXPECT_EQ(reexport(write), 86) << write;
        reopen();
        EXPECT_EQ(queryRows(db(), QStringLiteral("PRAGMA main.integrity_check")), QStringList{"ok"}) << write;
        const QString cut = state();
        // The three missing debits arrive together or not at all. With 20 debits, "17/17/1" and
        // "20/20/1" pass, while "18/18/1" would show a half-written repeat.
        EXPECT_TRUE(cut == before || cut == whole) << write << ": " << cut.toStdString();
        session.close();
        EXPECT_EQ(reexport(), 0) << write;
        reopen();
        EXPECT_EQ(state(), whole) << write;
        // And once more: nothing new.
        session.close();
        EXPECT_EQ(reexport(), 0) << write;
        reopen();
        EXPECT_EQ(state(), whole) << write;
    }
}

// The child: the run's export repeated as a batch job does it, every question taking
// its default.
TEST(SepaReexportChild, DISABLED_Repeat)
{
    const QString root = qEnvironmentVariable("KITA_CHILD_ROOT");
    ASSERT_FALSE(root.isEmpty());
    // This comes before the session opens the database. The returned flag marks the counting
    // child, the one that leaves a number file for the parent.
    const bool counting = test::installPageWriteKill();
    SimpleContext ctx;
    ScopedAppContext scopedCtx(&ctx);
    prepareContext(ctx);
    SilentPrompter prompter;
    ScopedPrompter scopedPrompter(&prompter);
    Session session;
    ASSERT_TRUE(session.open(root + QStringLiteral("/client"), root + QStringLiteral("/system")))
        << session.lastError().toStdString();
    ScopedSession scoped(&session);
    ASSERT_TRUE(bindBankKit());
    const QString out = root + QStringLiteral("/out");
    QDir().mkpath(out);
    // No result is checked here; the parent judges the repeat by the rows in the database and by
    // the exit code.
    repeatLaufAbrechnung(qEnvironmentVariable("KITA_CHILD_RUN"), false, out);
    if (counting) {
        // The number is written after the export has ended, as plain digits that the parent reads
        // back with toInt().
        QFile f(root + QStringLiteral("/schreibzugriffe"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray::number(test::pageWritesSeen()));
    }
    unbindBankKit();
}

} // namespace
} // namespace kita::test
