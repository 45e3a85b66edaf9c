// Two clients in one database: all clients' fee tables in the one local SQLite database
// (SingleDB) or on the MariaDB server. Client 5 bills its month; client 6's child, its
// agreement and its open voucher of the same month under the same scheme number are
// neither read nor written by that run.

#include "billingexpected.h"
#include "billingfixture.h"
#include "data/boenv.h"
#include "data/clientschema.h"
#include "data/systables.h"
#include "fees/calcbbelege.h"
#include "feestorefixture.h"

namespace kita::test {
namespace {

// Puts the rows of two clients into one store, bills the month of client 5 and compares client 6's
// rows from before and after. Both clients use scheme number 1 and the same month, so only the
// client can keep their rows apart. SetUp seeds client 5 first and then client 6; the test takes
// its snapshot, reads the fee data, writes the run and finally reads it back through a second
// object. The suite is parameterised, so the same steps run on each backend.
class FeesOfTwoClients : public FeeStoreFixture
{
protected:
    FeesOfTwoClients() : FeeStoreFixture(billingTables(), true) {}
    void SetUp() override
    {
        // A skip or fatal assertion inside the base SetUp only returns from that function, so this
        // one has to ask stopped() itself before it seeds anything.
        FeeStoreFixture::SetUp();
        if (stopped())
            return;
        ASSERT_TRUE(fixture.seed(40)) << fixture.error.toStdString();
        ASSERT_TRUE(seedOtherClient()) << other.error.toStdString();
    }

    // Client 6: a child with a booking, an agreement of scheme number 1 and the month's
    // open voucher with its positions, numbered apart from client 5's rows.
    bool seedOtherClient()
    {
        const auto eur = &BillingFixture::eur;
        // The && chain ends at the first insert that fails, so nothing is written after it. The
        // numbers link the rows: agreement 9901 (type V) has positions 99001 and 99002, voucher
        // 9902 (type B) points to it through bvnr, and its position 99003 refers to 99001. Payer
        // 1901 is the address inserted before them.
        return other.insert("kind", {{QStringLiteral("kindnr"), Value(qint64(901))},
                                     {QStringLiteral("kindid"), Value(qint64(1901))},
                                     {QStringLiteral("name"), Value(QStringLiteral("Anderer"))},
                                     {QStringLiteral("vorname"), Value(QStringLiteral("Ole"))},
                                     {QStringLiteral("fname"), Value(QStringLiteral("Anderer Ole"))},
                                     {QStringLiteral("gebdatum"), Value(QDate(2020, 5, 1))},
                                     {QStringLiteral("aufndat"), Value(QDate(2024, 9, 1))},
                                     {QStringLiteral("status"), Value(QStringLiteral("+"))}}) &&
               other.insert("belegung",
                            {{QStringLiteral("idnr"), Value(qint64(901))},
                             {QStringLiteral("kindnr"), Value(qint64(901))},
                             {QStringLiteral("art"), Value(QStringLiteral("0"))},
                             {QStringLiteral("belvon"), Value(QDate(2024, 9, 1))},
                             {QStringLiteral("zeiten"), Value(BillingFixture::week("07:00", "12:00"))}}) &&
               other.insert("adressen", {{QStringLiteral("adrnr"), Value(qint64(1901))},
                                         {QStringLiteral("name"), Value(QStringLiteral("Anderer"))},
                                         {QStringLiteral("fname"), Value(QStringLiteral("Anderer Eva"))}}) &&
               other.insert("bbeleg", {{QStringLiteral("bgnr"), Value(qint64(9901))},
                                       {QStringLiteral("kindnr"), Value(qint64(901))},
                                       {QStringLiteral("bsmanr"), Value(qint64(1))},
                                       {QStringLiteral("btyp"), Value(QStringLiteral("V"))},
                                       {QStringLiteral("gueltigvon"), Value(QDate(2024, 9, 1))},
                                       {QStringLiteral("bznr"), Value(qint64(1901))},
                                       {QStringLiteral("bzzahlart"), Value(QStringLiteral("Ü"))}}) &&
               other.position(99001, 9901, 0, "V", 1, BillingFixture::kBase, Money::fromWhole(1),
                              eur("130.00")) &&
               other.position(99002, 9901, 0, "V", 2, BillingFixture::kMeals, Money::fromWhole(20),
                              eur("3.50")) &&
               other.insert("bbeleg", {{QStringLiteral("bgnr"), Value(qint64(9902))},
                                       {QStringLiteral("kindnr"), Value(qint64(901))},
                                       {QStringLiteral("bvnr"), Value(qint64(9901))},
                                       {QStringLiteral("bsmanr"), Value(qint64(1))},
                                       {QStringLiteral("btyp"), Value(QStringLiteral("B"))},
                                       {QStringLiteral("bjahr"), Value(qint64(2025))},
                                       {QStringLiteral("bmonat"), Value(qint64(3))},
                                       {QStringLiteral("gueltigvon"), Value(QDate(2025, 3, 1))},
                                       {QStringLiteral("gueltigbis"), Value(QDate(2025, 3, 31))},
                                       {QStringLiteral("bznr"), Value(qint64(1901))},
                                       {QStringLiteral("bzzahlart"), Value(QStringLiteral("Ü"))}}) &&
               other.position(99003, 9902, 99001, "V", 1, BillingFixture::kBase, Money::fromWhole(1),
                              eur("130.00"));
    }

    // Client 6's vouchers and positions as they are stored, and every voucher of its child
    // whichever client it was written for.
    QStringList otherClientsRows()
    {
        // The LEFT JOIN keeps a voucher that has no positions, so even a bare voucher added by the
        // run would show. Positions are joined by parentnr alone, so one written under a voucher
        // of client 6 with another client's number would appear as an additional row. The fixed
        // order makes two snapshots comparable as lists.
        return storedRows(QStringLiteral("SELECT b.bgnr, b.bstatus, b.mnr, p.bpnr, p.pstatus, p.abrlaufnr, "
                                         "p.belegnr, p.mnr FROM ") +
                          table(QStringLiteral("bbeleg")) + QStringLiteral(" b LEFT JOIN ") +
                          table(QStringLiteral("bpos")) +
                          QStringLiteral(" p ON p.parentnr = b.bgnr WHERE b.kindnr = 901 OR b.mnr = 6 "
                                         "ORDER BY b.bgnr, p.bpnr"));
    }

    // The number is the client a fixture seeds for. otherClientsRows() looks for child 901 and mnr
    // 6, so the second fixture and that query have to change together.
    BillingFixture fixture{5};
    BillingFixture other{6};
};

TEST_P(FeesOfTwoClients, TheBillingRunOfOneClientLeavesTheOtherClientsVouchersAlone)
{
    const QStringList before = otherClientsRows();
    // Two rows for agreement 9901 with its two positions and one for voucher 9902 with its single
    // position. Without this check, two empty snapshots would also compare equal.
    ASSERT_EQ(before.size(), 3);

    bocalcbbelege run;
    run.parameters.labrechnungsmodus = true;
    // Scheme number 1 is also that of client 6's agreement and voucher, so this argument does not
    // keep them out.
    ASSERT_TRUE(run.getbeitragsdaten(1, BillingFixture::billingDay()));
    // The month as client 5 alone would have it: no row of client 6's child.
    EXPECT_EQ(cursorRows(run), kExpected);
    // If client 6's voucher with its base fee of 130.00 were counted too, there would be 38
    // vouchers and 7032.50.
    EXPECT_EQ(run.totals.nbelege, 37);
    EXPECT_EQ(money(Value(run.totals.ngesamtbetrag)), QStringLiteral("6902.50"));

    ASSERT_TRUE(run.writeabrechnungspositionen()) << prompter.messages().join(u';').toStdString();
    // Status, run number, voucher number and client are among the compared columns, so marking
    // client 6's open voucher or its position as billed would fail here.
    EXPECT_EQ(otherClientsRows(), before);

    // A fresh object holds nothing of the first run, so the figures below come from what was
    // stored under the run's number and not from memory.
    bocalcbbelege back;
    ASSERT_EQ(back.getbeitragsdatenoflauf(run.nblaufnr), ReadOutcome::Rows);
    EXPECT_EQ(back.totals.nbelege, 37);
    EXPECT_EQ(money(Value(back.totals.ngesamtbetrag)), QStringLiteral("6902.50"));
}

// A TEST_P body runs only through an instantiation; this one runs it once per backend, with
// backendName supplying the suffix of the test name.
INSTANTIATE_TEST_SUITE_P(Stores, FeesOfTwoClients, ::testing::Values(Backend::Sqlite, Backend::MariaDb),
                         backendName);

} // namespace
} // namespace kita::test
