// Open items and overpayments read from a client's vouchers: which payer shares of billed
// positions are open, the month ranges, the groupings and the overpayments held.

#include "data/clientschema.h"
#include "fees/openitems.h"
#include "support/clientfixture.h"

#include <gtest/gtest.h>

namespace kita::test {
namespace {

// Writes vouchers and their positions straight into a client's tables and checks what
// booffeneposten reads from them. The tests call getoffeneposten or getueberzahlungen to load rows
// into curOP or curUE; the getopje... methods then total the loaded open items into curOPS and
// take no dates of their own, so they have to follow getoffeneposten. Children, payers and
// contribution types are shared by the tests and inserted in SetUp, while vouchers are added per
// test. Amounts are given in cents and stored a hundred times larger.
class OpenItems : public ClientFixture
{
protected:
    // The day is fixed because an empty first date is worked out from it: 10 March 2025 leads to 1
    // January 2024.
    OpenItems()
        : ClientFixture(
              ClientSetup().client(QStringLiteral("T1"), 5).clientTables().today(QDate(2025, 3, 10)))
    {
    }
    void SetUp() override
    {
        ClientFixture::SetUp();
        ASSERT_TRUE(registerClientSchema());
        // The names are chosen so that alphabetical order differs from number order: child 2 sorts
        // before child 1, and payer 12 before 10. This lets the tests see that the groupings sort
        // by name.
        for (const char *sql : {
                 "INSERT INTO main.kind (kindnr, fname, mnr) VALUES (1, 'SONNE LEA', 5), (2, 'ADLER TOM', 5)",
                 "INSERT INTO main.adressen (adrnr, fname, mnr) VALUES (10, 'Sonne Eva', 5), (11, 'Mond "
                 "Max', 5), "
                 "(12, 'Adler Ida', 5)",
                 "INSERT INTO main.beitrart (bartnr, bez, kostenst, mnr) VALUES (1, 'Grundbeitrag', 'K100', "
                 "5), "
                 "(2, 'Essensgeld', 'K200', 5)",
             })
            ASSERT_TRUE(db().exec(QString::fromUtf8(sql))) << sql << " " << db().lastError().toStdString();
    }
    // bz and abz are the address numbers of the main and the second payer, with 0 for no second
    // payer. The paid amount goes into both bzbezahlt and bzbetrag.
    void voucher(qint64 bgnr, qint64 kind, int year, int month, qint64 bz, qint64 abz = 0,
                 const char *bzstatus = "", qint64 bzbezahltCents = 0)
    {
        ASSERT_TRUE(db().exec(
            QStringLiteral("INSERT INTO main.bbeleg (bgnr, btyp, kindnr, bjahr, bmonat, bznr, abznr, "
                           "bzstatus, bzbezahlt, bzbetrag, mnr) VALUES (?, 'B', ?, ?, ?, ?, ?, ?, ?, "
                           "?, 5)"),
            {Value(bgnr), Value(kind), Value(qint64(year)), Value(qint64(month)), Value(bz), Value(abz),
             Value(QString::fromLatin1(bzstatus)), Value(bzbezahltCents * 100),
             Value(bzbezahltCents * 100)}));
    }
    // Shares and paid amounts in cents: main payer, second payer.
    void position(qint64 bpnr, qint64 bgnr, qint64 bart, const char *status, qint64 bz, qint64 paidBz,
                  qint64 abz = 0, qint64 paidAbz = 0)
    {
        // Money columns hold four decimals: 5000 cents become 500000, which is 50.00. The quantity
        // 10000 is one piece on the same scale, and lfdnr is the last digit of the position
        // number, 1 for position 41.
        ASSERT_TRUE(db().exec(
            QStringLiteral("INSERT INTO main.bpos (bpnr, parentnr, ptyp, pstatus, lfdnr, bartnr, "
                           "text, menge, betragbz, bezahltbz, betragabz, bezahltabz, mnr) VALUES "
                           "(?, ?, 'B', ?, ?, ?, 'Text', 10000, ?, ?, ?, ?, 5)"),
            {Value(bpnr), Value(bgnr), Value(QString::fromLatin1(status)), Value(bpnr % 10), Value(bart),
             Value(bz * 100), Value(paidBz * 100), Value(abz * 100), Value(paidAbz * 100)}));
    }
    // Flattens each open item to number, month/year, position, payer, open amount and child, so
    // that one comparison covers content and order together.
    static QStringList items(const booffeneposten &op)
    {
        QStringList out;
        for (const auto &it : op.curOP())
            out << QStringLiteral("%1|%2/%3|%4|%5|%6|%7")
                       .arg(it.idnr)
                       .arg(it.bmonat)
                       .arg(it.bjahr)
                       .arg(it.bpnr)
                       .arg(it.bzname)
                       .arg(it.offenbz.toPlainString(2))
                       .arg(it.kindname);
        return out;
    }
};

TEST_F(OpenItems, OnlyBilledSharesThatDifferFromWhatWasPaidAreOpen)
{
    voucher(40, 1, 2024, 1, 10);
    position(41, 40, 1, "A", 5000, 2000); // 30.00 open
    position(42, 40, 1, "A", 5000, 5000); // paid
    position(43, 40, 2, "A", 5000, 6000); // paid 10.00 beyond
    position(44, 40, 1, "B", 5000, 0);    // paid status, whatever the amounts
    position(45, 40, 1, "", 5000, 0);     // not billed
    voucher(50, 2, 2024, 2, 12, 11);
    position(51, 50, 2, "A", 3000, 0, 2000, 0); // split: two rows
    // The voucher's own status "E" keeps its position out, although 50.00 less 10.00 paid would
    // leave 40.00 open.
    voucher(60, 1, 2024, 3, 10, 0, "E");
    position(61, 60, 1, "A", 5000, 1000); // waived
    booffeneposten op;
    EXPECT_TRUE(op.getoffeneposten(QDate(), QDate()));
    EXPECT_EQ(op.drefdate, QDate(2024, 1, 1)) << "an empty first date is 1 January of the year before";
    // The first field is a running number over the result. Open means share less payment, so
    // position 43 gives 50.00 - 60.00 = -10.00 and stays in the list as a negative item. Position
    // 51 appears once for each payer, with that payer's own share.
    EXPECT_EQ(items(op),
              (QStringList{"1|1/2024|41|Sonne Eva|30.00|SONNE LEA", "2|1/2024|43|Sonne Eva|-10.00|SONNE LEA",
                           "3|2/2024|51|Adler Ida|30.00|ADLER TOM", "4|2/2024|51|Mond Max|20.00|ADLER TOM"}));
    EXPECT_EQ(op.noffeneposten, 4);

    // Totals the four items loaded above; each further grouping call replaces the contents of
    // curOPS.
    op.getopjekind();
    ASSERT_EQ(op.curOPS().size(), 2);
    // The keys are the child's name and number, and the groups come in order of name.
    EXPECT_EQ(op.curOPS().at(0).keys, (QStringList{"ADLER TOM", "2"}));
    EXPECT_EQ(op.curOPS().at(0).menge, Money::fromWhole(2)) << "the split position's quantity counts twice";
    // Both shares of the split position count for the child: 30.00 + 20.00 = 50.00.
    EXPECT_EQ(op.curOPS().at(0).offen, Money::fromWhole(50));
    // The overpaid item reduces the total: 30.00 - 10.00 = 20.00.
    EXPECT_EQ(op.curOPS().at(1).offen, Money::fromWhole(20));
    op.getopjekostenst();
    ASSERT_EQ(op.curOPS().size(), 2);
    EXPECT_EQ(op.curOPS().at(0).keys, QStringList{"K100"});
    // Cost centre K200 takes the positions with contribution type 2: -10.00 from position 43 and
    // 30.00 + 20.00 from position 51, together 40.00.
    EXPECT_EQ(op.curOPS().at(1).offen, Money::fromWhole(40));
    op.getopjebz();
    EXPECT_EQ(op.curOPS().at(0).keys.first(), QStringLiteral("Adler Ida"));
}

TEST_F(OpenItems, TheMonthRangeOfTwoDates)
{
    const int months[][2] = {{2023, 10}, {2023, 11}, {2023, 12}, {2024, 1}, {2024, 2}, {2024, 3}, {2025, 7}};
    qint64 n = 100;
    // Position numbers follow the order of the months: 101 is October 2023, 401 is January 2024
    // and 701 is July 2025. The expected lists below can be read as months.
    for (const auto &m : months) {
        voucher(n, 1, m[0], m[1], 10);
        position(n + 1, n, 1, "A", 1000, 0);
        n += 100;
    }
    // Whole months are taken whatever the day: 15 November to 10 February includes position 201
    // from November and 501 from February. The check for a last date before the first does look at
    // the day, so 31 December to 1 December of one year counts as having no end.
    const struct
    {
        QDate from, to;
        QList<qint64> positions;
    } cases[] = {
        {QDate(2023, 11, 15), QDate(2024, 2, 10), {201, 301, 401, 501}},
        {QDate(2024, 2, 10), QDate(2023, 11, 15), {501, 601, 701}}, // a last date before the first: no end
        {QDate(2023, 12, 31), QDate(2023, 12, 1), {301, 401, 501, 601, 701}},
        {QDate(2023, 12, 1), QDate(2023, 12, 31), {301}},
        {QDate(2023, 10, 1), QDate(2023, 11, 30), {101, 201}},
        {QDate(2023, 10, 1), QDate(2025, 7, 1), {101, 201, 301, 401, 501, 601, 701}},
    };
    for (const auto &c : cases) {
        // A new object for each range, so no items of the range before can remain in the result.
        booffeneposten op;
        op.getoffeneposten(c.from, c.to);
        QList<qint64> got;
        for (const auto &it : op.curOP())
            got << it.bpnr;
        EXPECT_EQ(got, c.positions) << c.from.toString().toStdString() << " "
                                    << c.to.toString().toStdString();
    }
}

TEST_F(OpenItems, NothingOpenLeavesThePlaceholderAndEmptyGroupings)
{
    voucher(40, 1, 2024, 5, 10);
    position(41, 40, 1, "A", 1000, 1000);
    booffeneposten op;
    // An empty last date leaves the range open, so May 2024 is inside it and the result is false
    // just because the position is fully paid.
    EXPECT_FALSE(op.getoffeneposten(QDate(2024, 1, 1), QDate()));
    // The list is not empty when nothing is open: it holds one row with zeros and the message in
    // place of the child's name. Callers must go by the return value or by noffeneposten, not by
    // the size of curOP.
    EXPECT_EQ(items(op), QStringList{"0|0/0|0||0.00|Keine Offenen Posten vorhanden!"});
    EXPECT_EQ(op.noffeneposten, 0);
    // The placeholder row must not become a group of its own.
    op.getopjekind();
    EXPECT_TRUE(op.curOPS().isEmpty());
    EXPECT_FALSE(op.getueberzahlungen(QDate(2024, 1, 1), QDate()));
    ASSERT_EQ(op.curUE().size(), 1);
    EXPECT_EQ(op.curUE().first().kindname, QStringLiteral("Keine Überzahlungen vorhanden!"));
}

TEST_F(OpenItems, AnOverpaymentIsWhatTheVoucherHoldsBeyondItsPaidPositions)
{
    // The voucher holds 60.00 and its one position has 50.00 paid, so 10.00 is left over.
    voucher(40, 1, 2024, 5, 10, 0, "G", 6000);
    position(41, 40, 1, "B", 5000, 5000);
    voucher(50, 2, 2024, 6, 12, 0, "G", 3000); // "G" but nothing beyond
    position(51, 50, 1, "B", 3000, 3000);
    // 90.00 against 30.00 would leave 60.00, but without the status "G" on the voucher it is not
    // counted as an overpayment.
    voucher(60, 1, 2024, 7, 10, 0, "", 9000); // no "G"
    position(61, 60, 1, "B", 3000, 3000);
    booffeneposten op;
    // Overpayments are loaded by themselves; getoffeneposten need not have run before.
    EXPECT_TRUE(op.getueberzahlungen(QDate(2024, 1, 1), QDate()));
    ASSERT_EQ(op.nueberzahlungen, 1);
    const auto &o = op.curUE().first();
    EXPECT_EQ(o.bgnr, 40);
    EXPECT_EQ(o.bzname, QStringLiteral("Sonne Eva"));
    EXPECT_EQ(o.bezahltbz, Money::fromWhole(60));
    EXPECT_EQ(o.ueberbz, Money::fromWhole(10));
}

} // namespace
} // namespace kita::test
