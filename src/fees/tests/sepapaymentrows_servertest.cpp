// The reset of a local SEPA run where the payment rows, mandates and runs are the SQL
// server's: every row of client 1's run goes back with its file, client 2's rows stay,
// and a child killed at each crash point of the reset leaves the run reset whole or not
// at all, with no debit in a file that can be sent while it is open, settled by the next
// SEPA run of the house bank.

#include "data/bankkit.h"
#include "data/clientschema.h"
#include "data/hooks.h"
#include "data/lock.h"
#include "data/mandef.h"
#include "data/odbc.h"
#include "data/serverupdate.h"
#include "data/systables.h"
#include "fees/sepapaymentrows.h"
#include "sepa/tests/support/sepafixture.h"
#include "sepa/xsepa.h"
#include "server/mariadbenv.h"
#include "support/painschema.h"
#include "users/usertables.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <memory>

namespace kita::test {
namespace {

// Rebuilds a scratch MariaDB schema, lets a SEPA run write client 1's three debits into two files,
// then resets that run and compares the rows with the files on disk. The reset runs either in this
// process or in a child started from the same executable, which dies at a named crash point. Both
// processes reach the same tables through dataHooks().serverOdbc, and the same folder through the
// client's settings. The tables have to be seeded and the run written before a reset has anything
// to undo.
const QString kIng = QStringLiteral("INGDDEFFXXX");
const QString kDkb = QStringLiteral("BYLADEM1001");

// The client's server: its tables made anew and seeded with two clients' payers,
// mandates and due debits.
class SepaServer
{
public:
    explicit SepaServer(OdbcConnection &c) : m_c(c) {}
    // Drops and creates each table from its catalogue definition, then seeds. It stops at the
    // first failure, so false can leave the schema half built, and the caller must not go on.
    bool recreate()
    {
        for (const char *t : {"sysman", "sysmba", "sysmpr", "adressen", "kind", "bbeleg", "smandat",
                              "szahlung", "sepa", "zahlung", "dta", "chlog", "ids", "sysids", "block"}) {
            // A name the catalogue does not know ends the rebuild before its table is dropped.
            const TableDef *def = Catalogue::instance().table(QString::fromLatin1(t));
            if (!def || !m_c.exec(QStringLiteral("DROP TABLE IF EXISTS ") + QString::fromLatin1(t)))
                return false;
            for (const QString &sql : serverCreateTableSql(SqlDialect::MySql, *def))
                if (!m_c.exec(sql))
                    return false;
        }
        // The rows depend on each other by number: debit 2 names mandate 2, which names payer 2.
        // Mandate 1 is of art W with a last collection date, mandates 2 and 3 are of art E without
        // one; the first test expects the same W, E, E after a reset.
        return seed("sysman", {"mannr", "id", "einrichtng", "namedta", "sepaglid", "smandfrmt"},
                    {{1, "K1", "Kita am Server", "Kita am Server", "DE79ZZZ01234567890", "SRV-[MANDATNR]"},
                     {2, "K2", "Nachbarkita", "Nachbarkita", "DE98ZZZ09999999999", "NB-[MANDATNR]"}}) &&
               seed("sysmba", {"banknr", "mannr", "lfdnr", "name", "blz", "bic", "iban"},
                    {{1, 1, 1, "ING Server", "50010517", kIng, "DE74500105170000004004"},
                     {2, 2, 1, "DKB Nachbar", "12030000", kDkb, "DE13120300000000003003"}}) &&
               seed("adressen", {"adrnr", "name", "vorname", "fname", "iban", "bic", "mnr"},
                    {{1, "Server", "Anna", "Anna Server", "DE74500105170000004004", kIng, 1},
                     {2, "Server", "Bernd", "Bernd Server", "DE38120300000000001001", kDkb, 1},
                     {3, "Server", "Cora", "Cora Server", "DE38120300000000001001", kDkb, 1},
                     {11, "Nachbar", "Nina", "Nina Nachbar", "DE74120300000000002002", kDkb, 2}}) &&
               seed("smandat",
                    {"smnr", "adrnr", "referenz", "art", "iban", "bic", "gueltig", "gueltigab", "letztels",
                     "mandnr", "mnr"},
                    {{1, 1, "SRV-1", "W", "DE74500105170000004004", kIng, 1, QDate(2025, 9, 1),
                      QDate(2025, 11, 3), 1, 1},
                     {2, 2, "SRV-2", "E", "DE38120300000000001001", kDkb, 1, QDate(2025, 9, 1), QVariant(), 2,
                      1},
                     {3, 3, "SRV-3", "E", "DE38120300000000001001", kDkb, 1, QDate(2025, 9, 1), QVariant(), 3,
                      1},
                     {11, 11, "NB-50", "E", "DE74120300000000002002", kDkb, 1, QDate(2025, 9, 1), QVariant(),
                      50, 2}}) &&
               debit(1, 1, 1, 10, "E2E-1") && debit(2, 2, 1, 20, "E2E-2") && debit(3, 3, 1, 30, "E2E-3") &&
               seed("szahlung",
                    {"sznr", "name", "bic", "iban", "betrag", "verwzw", "banknr", "faellig", "zahlart",
                     "status", "smnr", "e2eid", "mnr"},
                    {{11, "Nina Nachbar", kDkb, "DE74120300000000002002", 99, "Beitrag", 2,
                      QDate(2025, 12, 1), "L", 0, 11, "E2E-11", 2}});
    }
    // A due direct debit of client 1.
    bool debit(int sznr, int smnr, int adr, int amount, const char *e2e)
    {
        // Index 0 is a filler so that payer numbers 1 to 3 index directly; the remainder keeps
        // other non-negative numbers inside the array, so payer 4 would get the empty name. Name,
        // BIC and IBAN have to match the payers seeded in recreate().
        static const char *const names[] = {"", "Anna Server", "Bernd Server", "Cora Server"};
        return seed("szahlung",
                    {"sznr", "name", "bic", "iban", "betrag", "verwzw", "banknr", "faellig", "zahlart",
                     "status", "smnr", "e2eid", "mnr"},
                    {{sznr, names[adr % 4], adr == 1 ? kIng : kDkb,
                      adr == 1 ? "DE74500105170000004004" : "DE38120300000000001001", amount, "Beitrag", 1,
                      QDate(2025, 12, 1), "L", 0, smnr, e2e, 1}});
    }
    // Inserts the rows one by one with bound values. The table must be in the catalogue, and each
    // row needs at least as many values as there are columns, because both are used unchecked.
    bool seed(const char *table, const QStringList &columns, const QList<QVariantList> &rows)
    {
        const QString name = QString::fromLatin1(table);
        QStringList extra;
        // Memo fields the caller did not list are collected here and written as empty text, so the
        // seed lists need not name them.
        for (const FieldDef &f : Catalogue::instance().table(name)->fields)
            if (f.type == u'M' && !columns.contains(f.name))
                extra << f.name;
        for (const QVariantList &row : rows) {
            // Names and marks grow in step. The memo columns use the literal '' and bind nothing,
            // so the question marks match the parameters: one memo field and three filled columns
            // give '', ?, ?, ? and three parameters.
            QStringList names = extra, marks(extra.size(), QStringLiteral("''"));
            Params p;
            for (int i = 0; i < columns.size(); ++i) {
                // A null value drops its column from this row's statement, which leaves the column
                // to the table's default. Mandate 2's empty letztels takes this way.
                if (row.at(i).isNull())
                    continue;
                names << columns.at(i);
                marks << QStringLiteral("?");
                const QVariant &v = row.at(i);
                // Dates and ints keep their type, ints widened to 64 bits; a value of another type
                // is bound as its text.
                p << (v.typeId() == QMetaType::QDate ? Value(v.toDate())
                      : v.typeId() == QMetaType::Int ? Value(qint64(v.toInt()))
                                                     : Value(v.toString()));
            }
            // The statement is built anew for each row because nulls can give two rows of one call
            // different column lists.
            if (!m_c.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                              .arg(name, names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
                          p))
                return false;
        }
        return true;
    }

private:
    // Borrowed, not owned: the connection has to outlive this object.
    OdbcConnection &m_c;
};

// Client 1's house bank on a run, as the assistant prepares it.
bool prepareRun(xsepa &s, const QString &out)
{
    // The bank's name, IBAN and BIC come from the seeded sysmba row, so this works only after
    // recreate(). If the bank is not found, the run is left untouched.
    xhausbank hb;
    if (!hb.setbank(1))
        return false;
    s.cpainversion = QStringLiteral("3.7");
    s.nbanknr = hb.nbanknr;
    s.cbankname = hb.cname;
    s.cbankiban = hb.ciban;
    s.cbankbic = hb.cbic;
    s.cauftraggeber = QStringLiteral("KITA");
    s.czahlart = QStringLiteral("L");
    // Later than the seeded due date of 1 December, so the debits count as due for this run.
    s.dfaellig = QDate(2025, 12, 10);
    // fresh() counts on two files for the three debits, whose mandates are of art W, E and E.
    s.leinzeldateien = true;
    s.csepapath = out;
    return true;
}

// Fixture with its own connection to the shared scratch database. Since that database outlives a
// single test, SetUp rebuilds the tables each time instead of relying on what an earlier test
// left.
class SepaResetOnServer : public SepaFixture
{
protected:
    void SetUp() override
    {
        SepaFixture::SetUp();
        // A failed ASSERT in the base class only returns from the base's SetUp, so it has to be
        // asked for here before going on.
        if (HasFatalFailure())
            return;
        kita::testing::ScratchDatabase &scratch = kita::testing::sharedScratch();
        KITA_REQUIRE_MARIADB(scratch);
        // Kept for child(), which passes the name on so that the second process can connect to the
        // same database.
        m_scratch = scratch.name();
        odbc = std::make_unique<xodbc>();
        odbc->cconnstring = scratch.connectionString();
        ASSERT_TRUE(odbc->connect()) << odbc->connection().lastError().toStdString();
        // The run and the reset take no connection as an argument, so the hook and the server mode
        // have to be set before fresh() uses them.
        dataHooks().serverOdbc = odbc.get();
        ctx.setServerMode(true);
        ctx.setOption(QStringLiteral("sepapfadjemandant"), Value(true));
        fresh();
    }
    void TearDown() override
    {
        ctx.setServerMode(false);
        // The hook holds a plain pointer to an object that dies with the fixture. It is cleared
        // only while it still points to this connection, so one set by someone else stays.
        if (dataHooks().serverOdbc == odbc.get())
            dataHooks().serverOdbc = nullptr;
        SepaFixture::TearDown();
    }
    OdbcConnection &server() { return odbc->connection(); }
    QStringList serverRows(const QString &sql) { return queryRows(server(), sql); }

    // The server seeded anew, client 1's first run written to its two files.
    void fresh()
    {
        // Also clears files renamed by an earlier round, since the crash test calls this once per
        // step and counts what lies in the folder.
        QDir(out).removeRecursively();
        QDir().mkpath(out);
        SepaServer s(server());
        // The ASSERTs here leave only this method; a caller that goes on afterwards has to check
        // HasFatalFailure().
        ASSERT_TRUE(s.recreate()) << server().lastError().toStdString();
        ASSERT_TRUE(setManDef(QStringLiteral("SEPA-PFAD"), QStringLiteral("DEF"), out));
        xsepa run;
        ASSERT_TRUE(prepareRun(run, out));
        ASSERT_TRUE(run.getfaelligezahlungen());
        run.dosepa();
        // Three, not four: client 2's debit is due as well but must not be collected.
        ASSERT_EQ(run.nsepaanzahl, 3) << prompter.messages().join(u'\n').toStdString();
        ASSERT_EQ(QDir(out).entryList({QStringLiteral("*.XML")}, QDir::Files).size(), 2);
    }
    // The debits in files a bank takes, with their count.
    QHash<QString, int> sendable() const
    {
        // Counts by end-to-end id over the folder and its archive, so a debit found in both counts
        // twice. A withdrawn file such as SEPA-L.XML.ZURUECKGESETZT no longer ends in .XML and
        // drops out.
        QHash<QString, int> found;
        for (const QString &folder : {out, out + QStringLiteral("/Archiv")})
            for (const QString &f : QDir(folder).entryList({QStringLiteral("*.XML")}, QDir::Files))
                for (const auto &b : readPain(QDir(folder).filePath(f)).batches)
                    for (const auto &tx : b.txs)
                        ++found[tx.e2eId];
        return found;
    }
    // No open debit in a file a bank takes, none in two; settled: every written one in one.
    void check(const std::string &step, bool settled)
    {
        QHash<QString, int> files = sendable();
        for (const QString &row :
             serverRows(QStringLiteral("SELECT e2eid, status FROM szahlung WHERE mnr = 1"))) {
            const QString e2e = row.section(u'|', 0, 0);
            const bool written = row.section(u'|', 1) == u"1";
            // take() gives 0 for an id in no file and removes the id otherwise, so what remains
            // after the loop belongs to no row of client 1.
            const int n = files.take(e2e);
            // Three cases: an open debit must be in no file, a written one in exactly one once
            // settled. Before that a written one may be in none, because a reset cut off before
            // its commit can leave the file under its interim name.
            if (!written)
                EXPECT_EQ(n, 0) << step << ": " << e2e.toStdString() << " open, but in a file";
            else if (settled)
                EXPECT_EQ(n, 1) << step << ": " << e2e.toStdString();
            else
                EXPECT_LE(n, 1) << step << ": " << e2e.toStdString();
        }
        // Anything left over is a debit without a row of client 1, which includes client 2's
        // E2E-11.
        EXPECT_TRUE(files.isEmpty()) << step;
        // Client 2's debit is never touched.
        EXPECT_EQ(
            serverRows(QStringLiteral("SELECT status, coalesce(sepanr, 0) FROM szahlung WHERE mnr = 2")),
            QStringList{"0|0"})
            << step;
    }
    // Run 1's rows written ("1") or all open ("0").
    QString runState()
    {
        // Gives "1" or "0" when the three rows agree and a list such as "0,1" when the reset took
        // only some of them, which matches neither expected value. E2E-4, added later by the crash
        // test, is left out on purpose.
        return serverRows(
                   QStringLiteral("SELECT group_concat(DISTINCT status) FROM szahlung WHERE mnr = 1 AND "
                                  "e2eid IN ('E2E-1', 'E2E-2', 'E2E-3')"))
            .value(0);
    }
    // The reset in a child killed at the crash point.
    int child(const char *crashAt)
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("KITA_CHILD_ROOT"), dir.path());
        env.insert(QStringLiteral("KITA_CHILD_DB"), m_scratch);
        // The child starts from a copy of this process's environment, so a setting inherited from
        // outside would otherwise reach it beside the crash point chosen here.
        env.remove(QStringLiteral("KITA_CRASH_WRITE"));
        env.insert(QStringLiteral("KITA_CRASH_AT"), QString::fromLatin1(crashAt));
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::MergedChannels);
        // Starts this same program with the filter on one test. Its DISABLED_ prefix keeps it out
        // of ordinary runs, hence the extra flag.
        p.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_also_run_disabled_tests"),
                 QStringLiteral("--gtest_filter=SepaResetOnServerChild.DISABLED_Reset")});
        // Returns -1 after two minutes without an end, -2 if the process crashed, otherwise its
        // exit code. 86 is the code the callers expect from a crash point; 0 means the reset ran
        // through without reaching it.
        const bool ended = p.waitForFinished(120000);
        const int rc = !ended ? -1 : p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
        // The child's output is reported only for unexpected codes; whether 0 is acceptable is
        // left to the caller.
        if (rc != 0 && rc != 86)
            ADD_FAILURE() << p.readAll().toStdString();
        return rc;
    }

    std::unique_ptr<xodbc> odbc;
    QString m_scratch;
};

TEST_F(SepaResetOnServer, OneRowResetsTheWholeRunOfTheClientOnTheServerAndWithdrawsItsFiles)
{
    // A single key is passed on purpose: the reset has to find the other two rows of the run by
    // itself.
    const QStringList one = serverRows(QStringLiteral("SELECT min(sznr) FROM szahlung WHERE mnr = 1"));
    // While another workstation runs the house bank's SEPA run, nothing changes.
    {
        xlock other;
        ASSERT_TRUE(other.set(QStringLiteral("SEPA1"), QString(), true));
        EXPECT_TRUE(resetszahlungen({one.value(0).toLongLong()}).locked);
        EXPECT_EQ(runState(), QStringLiteral("1"));
        check("locked", true);
        // Has to be freed before the next call, which would otherwise be refused as locked too.
        other.free(QStringLiteral("SEPA1"));
    }
    const SepaResetResult r = resetszahlungen({one.value(0).toLongLong()});
    EXPECT_EQ(r.reset, 3) << resetText(r).toStdString();
    EXPECT_EQ(r.withdrawn.size(), 2);
    EXPECT_EQ(runState(), QStringLiteral("0"));
    EXPECT_EQ(serverRows(QStringLiteral("SELECT mnr, status, zahlungen FROM sepa")),
              QStringList{"1|ungültig|0"});
    // The first debits are first debits again.
    EXPECT_EQ(
        serverRows(QStringLiteral("SELECT smnr, art FROM smandat WHERE smnr IN (1, 2, 3) ORDER BY smnr")),
        (QStringList{"1|W", "2|E", "3|E"}));
    // All three rows are open now, so each must be in no sendable file; the flag makes no
    // difference for open rows.
    check("reset", false);
    EXPECT_EQ(QDir(out).entryList({QStringLiteral("*.ZURUECKGESETZT")}, QDir::Files).size(), 2);

    // The next run writes them again, once.
    xsepa next;
    ASSERT_TRUE(prepareRun(next, out));
    ASSERT_TRUE(next.getfaelligezahlungen());
    next.dosepa();
    EXPECT_EQ(next.nsepaanzahl, 3);
    // The two withdrawn files still hold the same debits. The count of one each shows that they no
    // longer pass as files to send.
    check("next run", true);
}

TEST_F(SepaResetOnServer, AKillAtEachStepOfTheResetLeavesTheRunWholeOrNotAndTheNextRunSendsEachDebitOnce)
{
    // In the order the reset reaches them: the first three lie before its commit, the last two
    // after it. The expected state below is chosen by these names, so a new step has to be added
    // there as well if it comes after the commit.
    for (const char *step : {"separeset-row", "separeset-file", "separeset-written", "separeset-committed",
                             "separeset-withdrawn"}) {
        SCOPED_TRACE(step);
        fresh();
        if (HasFatalFailure())
            return;
        // 0 would mean that the crash point was never reached, and the checks below would then
        // prove nothing about it.
        ASSERT_EQ(child(step), 86);
        const QString cut = runState();
        EXPECT_TRUE(cut == u"0" || cut == u"1") << cut.toStdString();
        // Killed after the commit the rows are open; before it, they are still written.
        EXPECT_EQ(cut, QString::fromLatin1(std::string_view(step).starts_with("separeset-committed") ||
                                                   std::string_view(step).starts_with("separeset-withdrawn")
                                               ? "0"
                                               : "1"));
        // Not settled yet: before the commit a file may already carry its interim name while its
        // rows are still written.
        check(step, false);
        // A child cut off in the middle of its reset may leave this lock behind, and the next run
        // needs it.
        xlock().free(QStringLiteral("SEPA1"));
        // The next month's debit and the house bank's next run.
        SepaServer s(server());
        // Gives the next run something to collect in both cases. After a kill before the commit
        // the old three rows are still written, and without this debit nothing would be due.
        ASSERT_TRUE(s.debit(4, 1, 1, 40, "E2E-4"));
        xsepa next;
        ASSERT_TRUE(prepareRun(next, out));
        ASSERT_TRUE(next.getfaelligezahlungen());
        // The first run's file can be back under its usual name when the next run writes, so the
        // question about replacing it is answered with yes.
        prompter.expectQuestion(QStringLiteral("SEPA-Datei ist bereits vorhanden."), true);
        next.dosepa();
        // The number depends on the step: 1 before the commit, just E2E-4, and 4 after it, when
        // the three reset debits are collected as well.
        EXPECT_GT(next.nsepaanzahl, 0);
        check(std::string(step) + ", next run", true);
        // ZURUECKSETZEN marks a withdrawal still under way, ZURUECKGESETZT a finished one. None of
        // the first may outlast the next run.
        EXPECT_EQ(QDir(out).entryList({QStringLiteral("*.ZURUECKSETZEN")}, QDir::Files), QStringList());
    }
}

// The child: resets client 1's run through one of its rows on the parent's server.
TEST(SepaResetOnServerChild, DISABLED_Reset)
{
    const QString root = qEnvironmentVariable("KITA_CHILD_ROOT");
    // Stops at once when the test is started by hand without the parent's environment.
    ASSERT_FALSE(root.isEmpty());
    SimpleContext ctx;
    ScopedAppContext scopedCtx(&ctx);
    ctx.setToday(QDate(2025, 12, 10));
    ctx.setClient(QStringLiteral("K1"), 1);
    ScriptedPrompter prompter;
    prompter.allowMessages();
    ScopedPrompter scopedPrompter(&prompter);
    // A separate process shares none of the parent's registrations, so schema, session, bank kit
    // and connection are set up again here, on the parent's directories and database.
    registerClientSchema();
    registerSystemTables();
    registerUserTables();
    Session session;
    ASSERT_TRUE(session.open(root + QStringLiteral("/client"), root + QStringLiteral("/system")))
        << session.lastError().toStdString();
    ScopedSession scoped(&session);
    ASSERT_TRUE(bindBankKit());
    xodbc odbc;
    odbc.cconnstring = kita::testing::mariadbConnectionString(qEnvironmentVariable("KITA_CHILD_DB"));
    ASSERT_TRUE(odbc.connect()) << odbc.connection().lastError().toStdString();
    dataHooks().serverOdbc = &odbc;
    ctx.setServerMode(true);
    ctx.setOption(QStringLiteral("sepapfadjemandant"), Value(true));
    const qint64 first =
        odbc.connection()
            .selectValue(QStringLiteral("SELECT min(sznr) FROM szahlung WHERE mnr = 1"), {}, Value(qint64(0)))
            .toInt();
    // With no row for client 1 the key falls back to 0, and the child fails here instead of
    // resetting nothing.
    ASSERT_GT(first, 0);
    // With a crash point set the process is meant to end inside this call; the lines after it run
    // only if the point was not reached.
    const SepaResetResult r = resetszahlungen({first});
    EXPECT_EQ(r.reset, 3) << resetText(r).toStdString();
    // The hook points to a local object, so it is cleared before that goes out of scope.
    dataHooks().serverOdbc = nullptr;
    unbindBankKit();
}

} // namespace
} // namespace kita::test
