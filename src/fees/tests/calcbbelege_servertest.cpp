// The billing run of the fixture month on either store: determined from the client's
// SQLite files or from the MariaDB server it gives the same fee cursor, sums and counters
// worked out by hand; the written run holds every voucher and position there, numbered
// by the store, and reads back with the same totals.

#include "billingexpected.h"
#include "billingfixture.h"
#include "data/clientschema.h"
#include "data/systables.h"
#include "fees/calcbbelege.h"
#include "feestorefixture.h"

namespace kita::test {
namespace {

class BillingRunOnEitherStore : public FeeStoreFixture
{
protected:
    BillingRunOnEitherStore() : FeeStoreFixture(billingTables()) {}
    void SetUp() override
    {
        FeeStoreFixture::SetUp();
        if (stopped())
            return;
        ASSERT_TRUE(fixture.seed(40)) << fixture.error.toStdString();
    }
    BillingFixture fixture{5};
};

TEST_P(BillingRunOnEitherStore, TheMonthIsDeterminedWrittenAndReadBackAsWorkedOutByHand)
{
    ASSERT_EQ(storedCount(QStringLiteral("kind")), 40);
    bocalcbbelege run;
    run.parameters.labrechnungsmodus = true;
    ASSERT_TRUE(run.getbeitragsdaten(1, BillingFixture::billingDay()));
    EXPECT_EQ(cursorRows(run), kExpected);
    EXPECT_EQ(run.totals.nbelege, 37);
    EXPECT_EQ(money(Value(run.totals.ngesamtbetrag)), QStringLiteral("6902.50"));
    EXPECT_EQ(money(Value(run.totals.njagesamtbetrag)), QStringLiteral("100.00"));
    EXPECT_EQ(QString::number(run.totals.nzahlartls) + u'|' + run.totals.nbetzahlartls.toPlainString(2) +
                  u'|' + QString::number(run.totals.nzahlartgs) + u'|' +
                  run.totals.nbetzahlartgs.toPlainString(2),
              QStringLiteral("9|1732.50|1|-50.00"));

    ASSERT_TRUE(run.writeabrechnungspositionen()) << prompter.messages().join(u';').toStdString();
    const qint64 blnr = run.nblaufnr;
    ASSERT_GT(blnr, 1);
    EXPECT_EQ(storedRows(QStringLiteral("SELECT anzahl, bsmanr, mnr FROM ") + table(QStringLiteral("blauf")) +
                             QStringLiteral(" WHERE blnr = ?"),
                         {Value(blnr)}),
              QStringList{"75|1|5"});
    // Every billed position under its voucher of the month, each voucher once.
    EXPECT_EQ(
        storedRows(QStringLiteral("SELECT count(*), count(DISTINCT p.parentnr), min(p.belegnr), "
                                  "max(p.belegnr) FROM ") +
                       table(QStringLiteral("bpos")) + QStringLiteral(" p JOIN ") +
                       table(QStringLiteral("bbeleg")) +
                       QStringLiteral(" b ON b.bgnr = p.parentnr AND b.btyp = 'B' AND b.bjahr = 2025 AND "
                                      "b.bmonat = 3 WHERE p.abrlaufnr = ? AND p.pstatus = 'A'"),
                   {Value(blnr)}),
        QStringList{"75|37|58|94"});
    // Child 14's outing, due later, went with its new voucher and stays open.
    EXPECT_EQ(storedRows(QStringLiteral("SELECT p.pstatus, p.abrlaufnr FROM ") +
                         table(QStringLiteral("bpos")) + QStringLiteral(" p JOIN ") +
                         table(QStringLiteral("bbeleg")) +
                         QStringLiteral(" b ON b.bgnr = p.parentnr WHERE b.kindnr = 14 AND b.btyp = 'B' AND "
                                        "p.bartnr = 303")),
              QStringList{"|0"});

    bocalcbbelege back;
    ASSERT_EQ(back.getbeitragsdatenoflauf(blnr), ReadOutcome::Rows);
    EXPECT_EQ(back.totals.nbeitragssaetze, 75);
    EXPECT_EQ(back.totals.nbelege, 37);
    EXPECT_EQ(money(Value(back.totals.ngesamtbetrag)), QStringLiteral("6902.50"));
    // Billed once: the month has nothing more due on the billing day.
    bocalcbbelege again;
    again.parameters.labrechnungsmodus = true;
    EXPECT_FALSE(again.getbeitragsdaten(1, BillingFixture::billingDay()));
}

INSTANTIATE_TEST_SUITE_P(Stores, BillingRunOnEitherStore,
                         ::testing::Values(Backend::Sqlite, Backend::MariaDb), backendName);

} // namespace
} // namespace kita::test
