// Fee types and their amount sets as records: the checks of an amount set, the set valid
// on a day, copies, the unique name and the staircase of the category amounts.

#include "data/clientschema.h"
#include "fees/feetypebos.h"
#include "support/clientfixture.h"

#include <gtest/gtest.h>

namespace kita::test {
namespace {

// Amount sets and fee types are driven through their record classes against a client database with
// two fee types, then read back with plain SQL. Fee type 101 has an open-ended set 110 and a
// later, limited set 111; fee type 102 has none, which serves the cases without a result. The
// staircase test needs no database and works on a plain list of amounts.
Money eur(const char *text)
{
    return *Money::parse(QString::fromLatin1(text));
}

class FeeTypeRecords : public ClientFixture
{
protected:
    FeeTypeRecords() : ClientFixture(ClientSetup().client(QStringLiteral("T1"), 5).clientTables()) {}
    void SetUp() override
    {
        ClientFixture::SetUp();
        ASSERT_TRUE(registerClientSchema());
        // Amounts are stored as integers in ten-thousandths: 1000000 is 100.0000. The two sets
        // overlap from 2025-09-01 to 2026-08-31, and 110 covers the days before and after as well.
        for (const char *sql : {
                 "INSERT INTO main.beitrart (bartnr, bez, kostenst, mnr) VALUES (101, 'Grundbeitrag', "
                 "'4100', "
                 "5), "
                 "(102, 'Essensgeld', '4200', 5)",
                 "INSERT INTO main.bartbetr (idnr, bartnr, gueltigvon, gueltigbis, betrag, betragz7, mnr) "
                 "VALUES "
                 "(110, 101, '2024-09-01', '', 1000000, 500000, 5), (111, 101, '2025-09-01', '2026-08-31', "
                 "1100000, "
                 "550000, 5)",
             })
            ASSERT_TRUE(db().exec(QString::fromUtf8(sql))) << sql << " " << db().lastError().toStdString();
    }
    QStringList rows(const char *sql) { return queryRows(db(), QString::fromUtf8(sql)); }
};

TEST_F(FeeTypeRecords, AnAmountSetNeedsAStartNotAfterItsEndAndNoTwinStart)
{
    const struct
    {
        QDate from, to;
        QString message; // empty: stored
    } cases[] = {
        {QDate(), QDate(), boBartbetr::kNoStart},
        {QDate(2026, 9, 1), QDate(2026, 8, 31), boBartbetr::kEndBefore},
        {QDate(2025, 9, 1), QDate(), boBartbetr::kSameStart},
        // Overlapping an open-ended set without the same start is accepted.
        {QDate(2025, 8, 15), QDate(2025, 8, 31), QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.from.toString().toStdString());
        boBartbetr bb;
        ASSERT_TRUE(bb.new_(Value(qint64(101))));
        bb.ds.set(QStringLiteral("gueltigvon"), Value(c.from));
        bb.ds.set(QStringLiteral("gueltigbis"), Value(c.to));
        bb.ds.set(QStringLiteral("betrag"), Value(eur("12.3456")));
        // Queued before write, which shows the message while it runs; the accepted case queues
        // nothing.
        if (!c.message.isEmpty())
            prompter.expectMessage(c.message);
        EXPECT_EQ(bb.write(), c.message.isEmpty());
        EXPECT_TRUE(prompter.pending().isEmpty());
    }
    // The two sets from SetUp plus the one accepted case; the three refused ones left no row
    // behind.
    EXPECT_EQ(rows("SELECT count(*) FROM main.bartbetr"), QStringList{"3"});
    // A stored set saved again does not meet itself.
    boBartbetr bb;
    ASSERT_TRUE(bb.read(Value(qint64(111))));
    EXPECT_TRUE(bb.write());
}

TEST_F(FeeTypeRecords, TheSetValidOnADayAndCopiesOfSetsAndFeeTypes)
{
    boBartbetr bb;
    EXPECT_EQ(bb.getvaliddataset(101, QDate(2025, 10, 1), true), 111); // the later start wins
    // Set 111 ended the day before, so the open-ended 110 applies again. The day before the first
    // start, and a fee type without sets, give 0.
    EXPECT_EQ(bb.getvaliddataset(101, QDate(2026, 9, 1)), 110);
    EXPECT_EQ(bb.getvaliddataset(101, QDate(2024, 8, 31)), 0);
    EXPECT_EQ(bb.getvaliddataset(102, QDate(2025, 10, 1)), 0);

    // The amounts come from set 111, the dates from the arguments; an empty end date makes the
    // copy open-ended.
    const qint64 copy = bb.copy(111, QDate(2026, 9, 1), QDate());
    ASSERT_GT(copy, 0);
    EXPECT_EQ(queryRows(db(),
                        QStringLiteral("SELECT bartnr, gueltigvon, gueltigbis, betrag, betragz7 FROM "
                                       "main.bartbetr WHERE idnr = ?"),
                        {Value(copy)}),
              QStringList{"101|2026-09-01||110.0000|55.0000"});

    boBeitrart ba;
    // The second argument is the fee type left out of the comparison. Blanks around the name and
    // upper or lower case make no difference, so " essensgeld " meets fee type 102.
    EXPECT_EQ(ba.existsbartbez(QStringLiteral(" essensgeld "), 101), true);
    EXPECT_EQ(ba.existsbartbez(QStringLiteral("Essensgeld"), 102), false); // its own name
    // The same source is copied twice, so the second copy finds "Grundbeitrag - Kopie" taken and
    // gets the suffix 2.
    const qint64 first = ba.copybeitragsart(101, 110);
    const qint64 second = ba.copybeitragsart(101, 110);
    ASSERT_GT(first, 0);
    ASSERT_GT(second, 0);
    EXPECT_EQ(
        queryRows(db(),
                  QStringLiteral("SELECT b.bez, b.kostenst, a.gueltigvon, a.betrag FROM main.beitrart b "
                                 "JOIN main.bartbetr a ON a.bartnr = b.bartnr WHERE b.bartnr IN (?, ?) "
                                 "ORDER BY b.bartnr"),
                  {Value(first), Value(second)}),
        (QStringList{"Grundbeitrag - Kopie|4100|2024-09-01|100.0000",
                     "Grundbeitrag - Kopie 2|4100|2024-09-01|100.0000"}));
    EXPECT_EQ(ba.copybeitragsart(102, 110), 0); // the set belongs to another fee type
}

TEST(FeeTypeStaircase, EachCategoryFromTheFirstAmountOnIsTheOneBeforePlusTheStep)
{
    // The first amount sits at index 2, so indexes 0 and 1 stay zero and index 11 is 100 + 9 * 5 =
    // 145.
    QList<Money> c(12, Money());
    c[2] = eur("100.00");
    EXPECT_TRUE(boBartbetr::staircase(c, eur("5")));
    QList<Money> want(12, Money());
    for (int k = 2; k < 12; ++k)
        want[k] = eur("100.00") + Money::fromWhole(5) * qint64(k - 2);
    EXPECT_EQ(c, want);
    EXPECT_EQ(c.at(11), eur("145.00"));

    // Without any amount there is nothing to start from: the result is false and the list stays as
    // it was.
    QList<Money> none(12, Money());
    EXPECT_FALSE(boBartbetr::staircase(none, eur("5")));
    EXPECT_EQ(none, QList<Money>(12, Money()));
    // A step of zero or below still returns true but changes nothing; with -5 the amounts do not
    // go down.
    for (const char *step : {"0", "-5"}) {
        QList<Money> kept = want;
        EXPECT_TRUE(boBartbetr::staircase(kept, eur(step)));
        EXPECT_EQ(kept, want);
    }
}

} // namespace
} // namespace kita::test
