// Finding a month's earlier billing and undoing it: which run is named, the count of
// billed vouchers without a run, the undo of a run with its positions, vouchers, unsent
// payment rows and the run numbers on the payers' addresses, and the runs that are not
// undone because their debits are in a SEPA file or payments were booked.

#include "data/boenv.h"
#include "data/clientschema.h"
#include "fees/calcbbelege.h"
#include "fees/feerunreset.h"
#include "support/clientfixture.h"
#include "support/readcutoff.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace kita::test {
namespace {

class FeeRunReset : public ClientFixture
{
protected:
    FeeRunReset()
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
    }
    void sql(const QString &s, const Params &p = {})
    {
        ASSERT_TRUE(db().exec(s, p)) << db().lastError().toStdString();
    }
    void run(qint64 nr, const QDate &day, const char *kind = "S", qint64 mnr = 0)
    {
        sql(QStringLiteral("INSERT INTO blauf (blnr, datum, ausfdatum, abrart, bsmanr, mnr) VALUES (?, ?, ?, "
                           "?, 1, ?)"),
            {Value(nr), Value(day), Value(day), Value(QString::fromLatin1(kind)), Value(mnr)});
    }
    // A March voucher of schema 1 (or another) with one position.
    void voucher(qint64 bgnr, const char *status, const char *pstatus, qint64 lauf, qint64 schema = 1,
                 qint64 mnr = 0)
    {
        sql(QStringLiteral(
                "INSERT INTO bbeleg (bgnr, kindnr, bsmanr, btyp, bstatus, bjahr, bmonat, mnr) VALUES (?, ?, "
                "?, 'B', ?, 2025, 3, ?)"),
            {Value(bgnr), Value(bgnr), Value(schema), Value(QString::fromLatin1(status)), Value(mnr)});
        sql(QStringLiteral(
                "INSERT INTO bpos (bpnr, parentnr, ptyp, pstatus, lfdnr, abrlaufnr, mnr) VALUES (?, ?, 'B', "
                "?, 1, ?, ?)"),
            {Value(bgnr * 10), Value(bgnr), Value(QString::fromLatin1(pstatus)), Value(lauf), Value(mnr)});
    }
    // An open direct debit of March for schema 1, written by run blnr (0: before rows
    // carried their run).
    void debit(qint64 sznr, qint64 blnr, qint64 mnr = 0, int status = 0)
    {
        sql(QStringLiteral(
                "INSERT INTO szahlung (sznr, laufid, blnr, status, sepanr, betrag, mnr) VALUES (?, "
                "'0000012503', ?, ?, ?, 10, ?)"),
            {Value(sznr), Value(blnr), Value(qint64(status)), Value(qint64(status ? 3 : 0)), Value(mnr)});
    }
    QStringList rows(const char *s) { return queryRows(db(), QString::fromUtf8(s)); }
};

TEST_F(FeeRunReset, TheEarlierBillingIsTheNewestPaidRunElseTheNewestBilledElseTheBilledVouchers)
{
    EXPECT_FALSE(findearlierbilling(1, 2025, 3).found());
    voucher(1, "A", "A", 0);
    voucher(2, "T", "", 0);
    voucher(3, "A", "A", 0, 2); // another schema
    EarlierBilling e = findearlierbilling(1, 2025, 3);
    EXPECT_EQ(e.run, 0);
    EXPECT_EQ(e.vouchers, 2);

    run(5, QDate(2025, 3, 5));
    run(7, QDate(2025, 3, 18));
    run(8, QDate(2025, 3, 19), "E");
    voucher(10, "A", "B", 5);
    voucher(11, "A", "A", 7);
    voucher(12, "A", "A", 8);
    e = findearlierbilling(1, 2025, 3);
    EXPECT_EQ(e.run, 5) << "paid positions name the run first";
    EXPECT_EQ(e.date, QDate(2025, 3, 5));
    EXPECT_EQ(findearlierbilling(1, 2025, 3, QStringLiteral("E")).run, 8);
    sql(QStringLiteral("UPDATE bpos SET pstatus = 'A' WHERE abrlaufnr = 5"));
    EXPECT_EQ(findearlierbilling(1, 2025, 3).run, 8) << "the newest of the billed";
    EXPECT_EQ(findearlierbilling(1, 2025, 4).found(), false);
    EXPECT_EQ(findearlierbilling(2, 2025, 3).vouchers, 1);
    ctx.setOption(QStringLiteral("beitragsabrechnungohneschema"), true);
    EXPECT_EQ(findearlierbilling(2, 2025, 3).run, 8) << "any schema of the month";
}

TEST_F(FeeRunReset, UndoOpensTheRunsPositionsAndVouchersAndClearsTheLaterRunNumbers)
{
    run(12, QDate(2025, 3, 20));
    voucher(1, "A", "A", 12);
    voucher(2, "A", "B", 12);
    voucher(3, "A", "A", 11);
    sql(QStringLiteral(
        "INSERT INTO adressen (adrnr, name, bexpnr) VALUES (1, 'a', 11), (2, 'b', 12), (3, 'c', 15)"));
    const QString laufid = beitragslaufid(1, QDate(2025, 3, 20));
    EXPECT_EQ(laufid, QStringLiteral("0000012503"));
    sql(QStringLiteral(
            "INSERT INTO szahlung (sznr, laufid, status, betrag) VALUES (1, ?, 0, 10), (2, 'other', 0, 5)"),
        {laufid});

    EXPECT_EQ(undobeitragslauf(12, 1, QDate(2025, 3, 20), QStringLiteral("Kindergarten")), QString());
    EXPECT_EQ(rows("SELECT bpnr, pstatus, abrlaufnr FROM bpos ORDER BY bpnr"),
              (QStringList{"10||0", "20||0", "30|A|11"}));
    EXPECT_EQ(rows("SELECT bgnr, bstatus FROM bbeleg ORDER BY bgnr"), (QStringList{"1|", "2|", "3|A"}));
    EXPECT_EQ(rows("SELECT adrnr, bexpnr FROM adressen ORDER BY adrnr"), (QStringList{"1|11", "2|0", "3|0"}));
    EXPECT_EQ(rows("SELECT sznr FROM szahlung"), QStringList{"2"});
    EXPECT_EQ(rows("SELECT count(*) FROM blauf"), QStringList{"0"});
    EXPECT_EQ(rows("SELECT value FROM sys.chlog WHERE type = 'BEITRABR'"),
              QStringList{"Beitragsabrechnung 'Kindergarten' für März 2025 zurückgesetzt"});

    // A run that is not there is not undone, and nothing is cleared.
    EXPECT_FALSE(undobeitragslauf(12, 1, QDate(2025, 3, 20), QStringLiteral("Kindergarten")).isEmpty());
    EXPECT_EQ(rows("SELECT adrnr, bexpnr FROM adressen ORDER BY adrnr"), (QStringList{"1|11", "2|0", "3|0"}));
}

TEST_F(FeeRunReset, ARunWhoseDebitsAreInAFileOrWhoseVouchersArePaidStays)
{
    const struct
    {
        const char *what, *setup, *reason;
    } cases[] = {
        {"in a SEPA file",
         "INSERT INTO szahlung (sznr, laufid, status, sepanr) VALUES (1, '0000012503', 1, 3)",
         "bereits in eine SEPA-Datei übernommen"},
        {"payment booked", "INSERT INTO zahleing (zenr, bgnr, betrag) VALUES (1, 1, 10)",
         "Zahlungen gebucht"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        sql(QStringLiteral("DELETE FROM blauf"));
        sql(QStringLiteral("DELETE FROM bpos"));
        sql(QStringLiteral("DELETE FROM bbeleg"));
        sql(QStringLiteral("DELETE FROM szahlung"));
        sql(QStringLiteral("DELETE FROM zahleing"));
        run(12, QDate(2025, 3, 20));
        voucher(1, "A", "A", 12);
        sql(QString::fromUtf8(c.setup));
        const QString refused = undobeitragslauf(12, 1, QDate(2025, 3, 20), QStringLiteral("Kindergarten"));
        EXPECT_TRUE(refused.contains(QString::fromUtf8(c.reason))) << refused.toStdString();
        EXPECT_EQ(rows("SELECT count(*) FROM blauf"), QStringList{"1"});
        EXPECT_EQ(rows("SELECT pstatus, abrlaufnr FROM bpos"), QStringList{"A|12"});
    }
}

TEST_F(FeeRunReset, ARunWhoseInvoiceNumbersAreNotTheLastDrawnStaysWhoeverCallsTheUndo)
{
    run(12, QDate(2025, 3, 20));
    voucher(1, "A", "A", 12);
    sql(QStringLiteral("INSERT INTO rechnung (renr, belegnr, abrlaufnr) VALUES (1, 10, 12)"));
    sql(QStringLiteral("INSERT INTO rechnblk (rbnr, renr) VALUES (1, 1)"));
    // Number 11 went to a later invoice: giving 10 back would draw it twice.
    storeNextBelegNr(12, 2025);
    const QString refused = undobeitragslauf(12, 1, QDate(2025, 3, 20), QStringLiteral("Kindergarten"));
    EXPECT_TRUE(refused.contains(QStringLiteral("nicht der zuletzt ausgeführte Abrechnungslauf")))
        << refused.toStdString();
    EXPECT_EQ(rows("SELECT count(*) FROM blauf UNION ALL SELECT count(*) FROM rechnung"),
              (QStringList{"1", "1"}));
    EXPECT_EQ(rows("SELECT pstatus, abrlaufnr FROM bpos"), QStringList{"A|12"});
    EXPECT_EQ(getNextBelegNr(2025), 12);

    // As the last of its numbers it goes and gives its number back.
    storeNextBelegNr(11, 2025);
    EXPECT_EQ(undobeitragslauf(12, 1, QDate(2025, 3, 20), QStringLiteral("Kindergarten")), QString());
    EXPECT_EQ(rows("SELECT count(*) FROM blauf UNION ALL SELECT count(*) FROM rechnung"),
              (QStringList{"0", "0"}));
    EXPECT_EQ(getNextBelegNr(2025), 10);
}

// The run's invoices unread while the store stays readable: as they are checked, the check
// of the last run is not passed unmade (a later invoice's number would be given back); as
// they are deleted, the run does not go without them. The undo stops whole, told once as
// its own failure, and the counter stays.
TEST_F(FeeRunReset, ARunWhoseInvoicesCannotBeReadStaysWithThemAndItsNumbers)
{
    run(12, QDate(2025, 3, 20));
    voucher(1, "A", "A", 12);
    sql(QStringLiteral("INSERT INTO rechnung (renr, belegnr, abrlaufnr) VALUES (1, 10, 12)"));
    sql(QStringLiteral("INSERT INTO rechnblk (rbnr, renr) VALUES (1, 1)"));
    const struct
    {
        const char *read, *piece;
        qint64 next; // the counter: 12 when number 11 went to a later invoice
        const char *told;
    } cases[] = {
        {"their highest number", "MAX(r.belegnr)", 12, "Der Abrechnungslauf konnte nicht gelesen werden."},
        {"the invoices to delete", "rechnblk", 11, "Der Abrechnungslauf konnte nicht gelöscht werden."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.read);
        storeNextBelegNr(c.next, 2025);
        const qsizetype shown = prompter.messages().size();
        QString refused;
        {
            ReadCutOff cut(session, c.piece);
            refused = undobeitragslauf(12, 1, QDate(2025, 3, 20), QStringLiteral("Kindergarten"));
            ASSERT_TRUE(cut.done()) << "the read was not met";
        }
        EXPECT_TRUE(refused.startsWith(QString::fromUtf8(c.told))) << refused.toStdString();
        EXPECT_EQ(prompter.messages().mid(shown), QStringList()) << "the undo tells it";
        EXPECT_EQ(rows("SELECT count(*) FROM blauf UNION ALL SELECT count(*) FROM rechnung UNION ALL SELECT "
                       "count(*) FROM rechnblk"),
                  (QStringList{"1", "1", "1"}));
        EXPECT_EQ(rows("SELECT pstatus, abrlaufnr FROM bpos"), QStringList{"A|12"});
        EXPECT_EQ(getNextBelegNr(2025), c.next);
    }
}

TEST_F(FeeRunReset, BilledVouchersWithoutARunAreOpenedAgain)
{
    voucher(1, "A", "A", 0);
    voucher(2, "T", "B", 0);
    voucher(3, "A", "A", 0, 2);
    EXPECT_TRUE(reopenbeitragspositionen(1, 2025, 3, QStringLiteral("Kindergarten")));
    EXPECT_EQ(rows("SELECT b.bgnr, b.bstatus, p.pstatus FROM bbeleg b JOIN bpos p ON p.parentnr = b.bgnr "
                   "ORDER BY 1"),
              (QStringList{"1||", "2||", "3|A|A"}));
    EXPECT_EQ(rows("SELECT value FROM sys.chlog WHERE type = 'BEITRABR'"),
              QStringList{"Beitragspositionen 'Kindergarten' für März 2025 zurückgesetzt"});
}

TEST_F(FeeRunReset, UndoDeletesOnlyTheDebitsOfItsOwnRun)
{
    // Two runs of March: the second for a child who came late.
    run(11, QDate(2025, 3, 5));
    run(12, QDate(2025, 3, 20));
    voucher(1, "A", "A", 11);
    voucher(2, "A", "A", 12);
    debit(1, 11);
    debit(2, 11);
    debit(3, 12);
    EXPECT_EQ(undobeitragslauf(12, 1, QDate(2025, 3, 20), QStringLiteral("Kindergarten")), QString());
    EXPECT_EQ(rows("SELECT sznr FROM szahlung ORDER BY sznr"), (QStringList{"1", "2"}));
    EXPECT_EQ(rows("SELECT blnr FROM blauf"), QStringList{"11"});

    // The other run's debits in a file do not keep this run.
    sql(QStringLiteral("UPDATE szahlung SET status = 1, sepanr = 3"));
    run(12, QDate(2025, 3, 20));
    sql(QStringLiteral("UPDATE bpos SET pstatus = 'A', abrlaufnr = 12 WHERE bpnr = 20"));
    debit(3, 12);
    EXPECT_EQ(undobeitragslauf(12, 1, QDate(2025, 3, 20), QStringLiteral("Kindergarten")), QString());
    EXPECT_EQ(rows("SELECT sznr, status FROM szahlung ORDER BY sznr"), (QStringList{"1|1", "2|1"}));
}

// The store refuses a step of the undo (the debits' delete, the run's delete): the run
// stays as it was, and the user reads what failed, that nothing was kept and what to do,
// without the engine's text or its statement.
TEST_F(FeeRunReset, AStepTheStoreRefusesLeavesTheRunAndIsToldWithoutTheStoresText)
{
    for (const char *table : {"szahlung", "blauf"}) {
        SCOPED_TRACE(table);
        run(12, QDate(2025, 3, 20));
        voucher(2, "A", "A", 12);
        debit(3, 12);
        sql(QStringLiteral("CREATE TRIGGER main.refuse BEFORE DELETE ON %1 BEGIN SELECT RAISE(ABORT, "
                           "'Löschen abgelehnt'); END")
                .arg(QString::fromLatin1(table)));
        const QString refused = undobeitragslauf(12, 1, QDate(2025, 3, 20), QStringLiteral("Kindergarten"));
        EXPECT_TRUE(
            refused.startsWith(QStringLiteral("Der Abrechnungslauf konnte nicht gelöscht werden.\rEs "
                                              "wurde nichts gespeichert.\rDer Abrechnungslauf bleibt")))
            << refused.toStdString();
        for (const char *engine : {"abgelehnt", "DELETE", "["})
            EXPECT_FALSE(refused.contains(QString::fromUtf8(engine)))
                << engine << ": " << refused.toStdString();
        EXPECT_EQ(rows("SELECT blnr FROM blauf"), QStringList{"12"});
        EXPECT_EQ(rows("SELECT sznr FROM szahlung"), QStringList{"3"});
        sql(QStringLiteral("DROP TRIGGER main.refuse"));
        sql(QStringLiteral("DELETE FROM szahlung"));
        sql(QStringLiteral("DELETE FROM bpos"));
        sql(QStringLiteral("DELETE FROM bbeleg"));
        sql(QStringLiteral("DELETE FROM blauf"));
    }
}

TEST_F(FeeRunReset, DebitsWithoutTheirRunAreUndoneOnlyWhenNoOtherRunOfTheMonthMayOwnThem)
{
    run(11, QDate(2025, 3, 5));
    run(12, QDate(2025, 3, 20));
    voucher(1, "A", "A", 11);
    voucher(2, "A", "A", 12);
    debit(1, 0);
    debit(2, 0);
    const QString refused = undobeitragslauf(12, 1, QDate(2025, 3, 20), QStringLiteral("Kindergarten"));
    EXPECT_TRUE(refused.contains(QStringLiteral("zum Abrechnungslauf 11 gehören"))) << refused.toStdString();
    EXPECT_EQ(rows("SELECT count(*) FROM szahlung"), QStringList{"2"});
    EXPECT_EQ(rows("SELECT count(*) FROM blauf"), QStringList{"2"});
    EXPECT_EQ(rows("SELECT pstatus, abrlaufnr FROM bpos WHERE bpnr = 20"), QStringList{"A|12"});

    // The only run of the month owns them.
    sql(QStringLiteral("DELETE FROM blauf WHERE blnr = 12"));
    EXPECT_EQ(undobeitragslauf(11, 1, QDate(2025, 3, 5), QStringLiteral("Kindergarten")), QString());
    EXPECT_EQ(rows("SELECT count(*) FROM szahlung"), QStringList{"0"});
}

// The read that asks whether another run of the month may own the open debits without a
// run number fails: that is not "no other run", and no debit is deleted on it.
TEST_F(FeeRunReset, AnUnreadOtherRunOfTheMonthKeepsTheDebitsWithoutTheirRun)
{
    run(11, QDate(2025, 3, 5));
    run(12, QDate(2025, 3, 20));
    voucher(1, "A", "A", 11);
    voucher(2, "A", "A", 12);
    debit(1, 0);
    debit(2, 0);
    sqlite3_set_authorizer(
        session.sqlite().handle(),
        [](void *, int action, const char *table, const char *column, const char *, const char *) {
            return action == SQLITE_READ && table && column && qstricmp(table, "blauf") == 0 &&
                           qstricmp(column, "ausfdatum") == 0
                       ? SQLITE_DENY
                       : SQLITE_OK;
        },
        nullptr);
    const QString refused = undobeitragslauf(12, 1, QDate(2025, 3, 20), QStringLiteral("Kindergarten"));
    sqlite3_set_authorizer(session.sqlite().handle(), nullptr, nullptr);
    EXPECT_TRUE(refused.startsWith(QStringLiteral("Der Abrechnungslauf konnte nicht gelesen werden.")))
        << refused.toStdString();
    EXPECT_FALSE(refused.contains(QStringLiteral("not authorized"))) << refused.toStdString();
    EXPECT_EQ(rows("SELECT count(*) FROM szahlung"), QStringList{"2"});
    EXPECT_EQ(rows("SELECT count(*) FROM blauf"), QStringList{"2"});
    EXPECT_EQ(rows("SELECT pstatus, abrlaufnr FROM bpos WHERE bpnr = 20"), QStringList{"A|12"});
}

// All clients in one local database (SingleDB): the undo of client 1's run touches
// none of client 2's rows, whose numbers would all match without the client condition.
TEST_F(FeeRunReset, UndoingOneClientsRunLeavesTheOtherClientsRowsInOneDatabase)
{
    setBoMultipleDatabases(false);
    ctx.setOption(QStringLiteral("beitragsabrechnungohneschema"), true);
    run(12, QDate(2025, 3, 20), "S", 1);
    voucher(1, "A", "A", 12, 1, 1);
    run(14, QDate(2025, 3, 10), "S", 2);
    voucher(2, "A", "B", 14, 1, 2);
    voucher(3, "A", "A", 0, 1, 2); // billed without a stored run
    sql(QStringLiteral(
        "INSERT INTO adressen (adrnr, name, bexpnr, mnr) VALUES (1, 'a', 12, 1), (2, 'b', 14, 2), "
        "(3, 'c', 12, 2)"));
    debit(1, 12, 1);
    debit(2, 14, 2);
    debit(3, 0, 2);
    const QStringList other = rows(
        "SELECT 'A', adrnr, bexpnr FROM adressen WHERE mnr = 2 UNION ALL SELECT 'B', bgnr, bstatus FROM "
        "bbeleg "
        "WHERE mnr = 2 UNION ALL SELECT 'P', bpnr, pstatus || abrlaufnr FROM bpos WHERE mnr = 2 UNION ALL "
        "SELECT 'Z', sznr, status FROM szahlung WHERE mnr = 2 UNION ALL SELECT 'L', blnr, '' FROM blauf "
        "WHERE "
        "mnr = 2 ORDER BY 1, 2");
    ASSERT_EQ(other.size(), 9);

    // Client 1 sees its own run only (client 2's paid positions would come first).
    EXPECT_EQ(findearlierbilling(1, 2025, 3).run, 12);
    EXPECT_EQ(undobeitragslauf(12, 1, QDate(2025, 3, 20), QStringLiteral("Kindergarten")), QString());
    EXPECT_EQ(findearlierbilling(1, 2025, 3).found(), false);
    EXPECT_TRUE(reopenbeitragspositionen(1, 2025, 3, QStringLiteral("Kindergarten")));
    EXPECT_EQ(rows("SELECT adrnr, bexpnr FROM adressen WHERE mnr = 1"), QStringList{"1|0"});
    EXPECT_EQ(rows("SELECT count(*) FROM szahlung WHERE mnr = 1"), QStringList{"0"});
    EXPECT_EQ(
        rows("SELECT 'A', adrnr, bexpnr FROM adressen WHERE mnr = 2 UNION ALL SELECT 'B', bgnr, bstatus "
             "FROM bbeleg WHERE mnr = 2 UNION ALL SELECT 'P', bpnr, pstatus || abrlaufnr FROM bpos WHERE "
             "mnr = 2 UNION ALL SELECT 'Z', sznr, status FROM szahlung WHERE mnr = 2 UNION ALL SELECT 'L', "
             "blnr, '' FROM blauf WHERE mnr = 2 ORDER BY 1, 2"),
        other);
    setBoMultipleDatabases(true);
}

} // namespace
} // namespace kita::test
