// Finding a month's earlier billing and undoing it: which run is named, the count of
// billed vouchers without a run, the undo of a run with its positions, vouchers, unsent
// payment rows and the run numbers on the payers' addresses, and the runs that are not
// undone because their debits are in a SEPA file or payments were booked.

#include "data/clientschema.h"
#include "fees/feerunreset.h"
#include "support/clientfixture.h"

#include <gtest/gtest.h>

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
    void run(qint64 nr, const QDate &day, const char *kind = "S")
    {
        sql(QStringLiteral(
                "INSERT INTO blauf (blnr, datum, ausfdatum, abrart, bsmanr) VALUES (?, ?, ?, ?, 1)"),
            {Value(nr), Value(day), Value(day), Value(QString::fromLatin1(kind))});
    }
    // A March voucher of schema 1 (or another) with one position.
    void voucher(qint64 bgnr, const char *status, const char *pstatus, qint64 lauf, qint64 schema = 1)
    {
        sql(QStringLiteral(
                "INSERT INTO bbeleg (bgnr, kindnr, bsmanr, btyp, bstatus, bjahr, bmonat) VALUES (?, ?, "
                "?, 'B', ?, 2025, 3)"),
            {Value(bgnr), Value(bgnr), Value(schema), Value(QString::fromLatin1(status))});
        sql(QStringLiteral(
                "INSERT INTO bpos (bpnr, parentnr, ptyp, pstatus, lfdnr, abrlaufnr) VALUES (?, ?, 'B', "
                "?, 1, ?)"),
            {Value(bgnr * 10), Value(bgnr), Value(QString::fromLatin1(pstatus)), Value(lauf)});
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

} // namespace
} // namespace kita::test
