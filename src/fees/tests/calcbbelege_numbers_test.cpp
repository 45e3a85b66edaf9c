// The numbers of fee runs: the voucher-number counter (absent = 0, per year or one for all
// years, per client or system-wide), whether a run is the last numbered one, the deletion
// of a run's invoices giving their numbers back, an invoice's period and child, and the
// booking year the billing reads in the holiday billing mode "K".

#include "data/clientschema.h"
#include "data/mandef.h"
#include "data/registry.h"
#include "data/systables.h"
#include "fees/bbeleg.h"
#include "fees/calcbbelege.h"
#include "kitayear/kindbelegung.h"
#include "support/clientfixture.h"

#include <gtest/gtest.h>

namespace kita::test {
namespace {

// Sets up the database the number tests write to: client K01 with number 1 and today fixed at
// 20.03.2025. The helpers insert their rows with mnr 1, so they belong to that client.
class FeeNumbers : public ClientFixture
{
protected:
    FeeNumbers()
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
        // A fatal failure here makes the test framework skip the test body, so no test runs on an
        // unregistered schema.
        ASSERT_TRUE(registerClientSchema());
    }
    // Writes an invoice with one block per pair of child and month and one position per block. A
    // failed assertion leaves only this helper, and the calling test runs on.
    void invoice(qint64 renr, qint64 belegnr, qint64 run, const QList<std::pair<qint64, QDate>> &blocks)
    {
        ASSERT_TRUE(db().exec(
            QStringLiteral("INSERT INTO main.rechnung (renr, belegnr, abrlaufnr, mnr) VALUES (?, ?, ?, 1)"),
            {Value(renr), Value(belegnr), Value(run)}));
        for (const auto &[kindnr, month] : blocks) {
            // The counter runs on over the invoices of a test, as block numbers must stay
            // distinct. The position takes the block's number as its own key too.
            const qint64 rbnr = ++m_block;
            ASSERT_TRUE(
                db().exec(QStringLiteral("INSERT INTO main.rechnblk (rbnr, renr, kindnr, bjahr, bmonat, mnr) "
                                         "VALUES (?, ?, ?, ?, ?, 1)"),
                          {Value(rbnr), Value(renr), Value(kindnr), Value(qint64(month.year())),
                           Value(qint64(month.month()))}));
            ASSERT_TRUE(
                db().exec(QStringLiteral("INSERT INTO main.rechnpos (rpnr, rbnr, mnr) VALUES (?, ?, 1)"),
                          {Value(rbnr), Value(rbnr)}));
        }
    }
    void run(qint64 blnr, const QDate &done)
    {
        ASSERT_TRUE(
            db().exec(QStringLiteral("INSERT INTO main.blauf (blnr, ausfdatum, mnr) VALUES (?, ?, 1)"),
                      {Value(blnr), Value(done)}));
    }
    qint64 m_block = 0;
};

TEST_F(FeeNumbers, TheVoucherCounterStartsAtZeroAndKeepsOneCounterPerYearWhenAsked)
{
    const struct
    {
        bool perYear, perClient;
        // With a counter per year, 2024 draws 0 and 1, 2025 starts its own at 0, and the last 2024
        // draw goes on with 2. With one counter the four draws give 0 to 3.
        const char *draws; // 2024, 2024, 2025, 2024
        const char *key2024;
    } cases[] = {
        {false, true, "0 1 2 3", "FIBU-BELNR-LFD"},
        {true, true, "0 1 0 2", "FIBU-BELNR-LFD2024"},
        {true, false, "0 1 0 2", "FIBU-BNR-LFD2024"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.key2024);
        // The cases share one database, so both stores are emptied before each case, or a counter
        // left by the case before would shift the draws.
        ASSERT_TRUE(db().exec(QStringLiteral("DELETE FROM sys.sysmpr")));
        ASSERT_TRUE(db().exec(QStringLiteral("DELETE FROM sys.reg")));
        ctx.setOption(QStringLiteral("belegnrprojahr"), Value(c.perYear));
        ctx.setOption(QStringLiteral("belegnrjemandant"), Value(c.perClient));
        // Reading takes no number: the first draw below still returns 0.
        EXPECT_EQ(getNextBelegNr(2024), 0);
        QStringList draws;
        for (int year : {2024, 2024, 2025, 2024})
            draws << QString::number(setNextBelegNr(year));
        EXPECT_EQ(draws.join(u' '), QString::fromLatin1(c.draws));
        const QString key = QString::fromLatin1(c.key2024);
        xregistry reg;
        // What is stored is the next free number, not the last drawn. Three draws for 2024 (0, 1,
        // 2) leave "3", and four draws from the common counter leave "4". The per-client counter
        // lies in the client's definitions, the other in the registry.
        EXPECT_EQ(c.perClient ? GetManDef(key, QStringLiteral("DEF"), true)
                              : reg.getsysdef(QStringLiteral("BEITRAG"), QStringLiteral("BELEGNR"), key),
                  c.perYear ? QStringLiteral("3") : QStringLiteral("4"));
        storeNextBelegNr(40, 2024);
        EXPECT_EQ(getNextBelegNr(2024), 40);
    }
}

// Run 8 holds 15 and 17. While the counter stands at 18, one above its highest number, nothing was
// drawn after it; at 19 a number was, and the run is no longer the last.
TEST_F(FeeNumbers, ARunIsTheLastOneWhileNoNumberWasDrawnSinceItsInvoices)
{
    ctx.setOption(QStringLiteral("belegnrprojahr"), Value(true));
    run(7, QDate(2024, 11, 5));
    run(8, QDate(2024, 12, 5));
    invoice(1, 15, 8, {{1, QDate(2024, 12, 1)}});
    invoice(2, 17, 8, {{2, QDate(2024, 12, 1)}});
    // Run 7 has no invoice.
    EXPECT_TRUE(isLastBeitragslauf(7));
    storeNextBelegNr(18, 2024);
    EXPECT_TRUE(isLastBeitragslauf(8));
    storeNextBelegNr(19, 2024);
    EXPECT_FALSE(isLastBeitragslauf(8));
    EXPECT_EQ(getMaxBelegNrOfBeitragslauf(8), 17);
    EXPECT_EQ(getLastBeitragslaufNr(), 8);
    EXPECT_EQ(getAusfuehrungsDatumOfBeitragslauf(8), QDate(2024, 12, 5));
    // A run that isn't stored gives an invalid date, not a failure.
    EXPECT_FALSE(getAusfuehrungsDatumOfBeitragslauf(9).isValid());
}

TEST_F(FeeNumbers, DeletingARunsInvoicesGivesTheirNumbersBack)
{
    ctx.setOption(QStringLiteral("belegnrprojahr"), Value(true));
    run(8, QDate(2024, 12, 5));
    // Six invoices, numbers 40 to 45, each with its own child, all in run 8.
    for (qint64 nr = 40; nr <= 45; ++nr)
        invoice(nr, nr, 8, {{nr, QDate(2024, 12, 1)}});
    // Belongs to run 9 and must survive, although its number is the one passed to the deletion:
    // the run given decides.
    invoice(99, 99, 9, {{1, QDate(2024, 12, 1)}});
    storeNextBelegNr(100, 2024);
    // Given an invoice and a run, the run's invoices go.
    EXPECT_TRUE(deleteRechnungen(99, 8));
    // The first row is the invoice left over, the next two count blocks and positions. One each
    // shows that the deletion reached the dependent rows as well.
    EXPECT_EQ(queryRows(db(), QStringLiteral("SELECT renr FROM main.rechnung UNION ALL SELECT count(*) FROM "
                                             "main.rechnblk UNION ALL SELECT count(*) FROM main.rechnpos")),
              (QStringList{"99", "1", "1"}));
    // The counter falls from 100 to 40, the lowest number of the deleted run.
    EXPECT_EQ(getNextBelegNr(2024), 40);
}

TEST_F(FeeNumbers, AnInvoiceNamesItsPeriodAndItsOnlyChild)
{
    // The voucher numbers differ from the invoice numbers by ten, because the period is looked up
    // by invoice number and the child by voucher number.
    invoice(1, 11, 0, {{5, QDate(2024, 1, 1)}, {5, QDate(2024, 3, 1)}});
    invoice(2, 12, 0, {{6, QDate(2024, 3, 1)}, {6, QDate(2024, 3, 1)}});
    invoice(3, 13, 0, {{7, QDate(2024, 5, 1)}, {8, QDate(2024, 5, 1)}});
    // The period spans the first to the last month of the blocks, even with February absent; equal
    // months are named once, and invoice 0 gives an empty text.
    EXPECT_EQ(getBeitragsZeitraum(1), QStringLiteral("Januar 2024 bis März 2024"));
    EXPECT_EQ(getBeitragsZeitraum(2), QStringLiteral("März 2024"));
    EXPECT_EQ(getBeitragsZeitraum(0), QString());
    EXPECT_EQ(getSingleKindNrOfBeleg(11), 0); // two blocks
    EXPECT_EQ(getSingleKindNrOfBeleg(13), 0); // two children
    invoice(4, 14, 0, {{9, QDate(2024, 6, 1)}});
    EXPECT_EQ(getSingleKindNrOfBeleg(14), 9);
    // An unknown code and an empty one both give an empty text.
    for (const auto &[code, text] :
         {std::pair{"D", "DTA"}, {"S", "SEPA"}, {"E", "Export"}, {"I", "Intern"}, {"X", ""}, {"", ""}})
        EXPECT_EQ(getAbrArtBez(QString::fromLatin1(code)), QString::fromLatin1(text));
}

TEST_F(FeeNumbers, TheRunObjectKeepsItsMembersUntilTheyAreRemovedAndStartsOnToday)
{
    bocalcbbelege run;
    EXPECT_EQ(run.parameters.daktivdate, QDate(2025, 3, 20));
    EXPECT_EQ(run.parameters.dfaelligdate, QDate(2025, 3, 20));
    EXPECT_EQ(run.parameters.nbeitragsschema, 0);
    EXPECT_EQ(run.cbeitragsemailfeld, QStringLiteral("email"));
    boBBeleg *first = run.oBBeleg.get();
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(first->lsumarten);
    EXPECT_TRUE(run.oKB->lincludezeiten);
    EXPECT_EQ(run.obarten, &first->oba);
    // Adding again while the members exist must keep them, or pointers such as obarten, which
    // points into oBBeleg, would dangle.
    run.addobjects();
    EXPECT_EQ(run.oBBeleg.get(), first);
    run.removeobjects();
    EXPECT_FALSE(run.oBBeleg || run.oJA || run.oKB || run.oSM || run.oIBAN || run.oAdr);
    EXPECT_EQ(run.obarten, nullptr);
    // A second removal finds nothing left and must do no harm.
    run.removeobjects();
    run.addobjects();
    EXPECT_TRUE(run.oBBeleg && run.oJA && run.oKB && run.oSM && run.oIBAN && run.oAdr);
    EXPECT_EQ(run.obarten, &run.oBBeleg->oba);
}

TEST_F(FeeNumbers, InHolidayModeKTheAutumnMonthsBelongToTheYearBefore)
{
    const struct
    {
        const char *mode;
        QDate day;
        // In mode K both days give their calendar year less one. In mode B October 2024 already
        // counts as 2024, and March 2025 still does.
        int year;
    } cases[] = {{"K", QDate(2024, 10, 15), 2023},
                 {"K", QDate(2025, 3, 15), 2024},
                 {"B", QDate(2024, 10, 15), 2024},
                 {"B", QDate(2025, 3, 15), 2024}};
    for (const auto &c : cases) {
        ctx.setOption(QStringLiteral("ferienbeitragsabrechnungsmodus"), Value(QString::fromLatin1(c.mode)));
        // A new object per case, so neither year nor mode carries over.
        bocalcbbelege run;
        run.readbuchungsdaten(c.day);
        EXPECT_EQ(run.njahrikj, c.year) << c.mode << " " << c.day.toString(Qt::ISODate).toStdString();
        EXPECT_EQ(run.cfbabrechnungsmode, QString::fromLatin1(c.mode));
        // No children: only the row of a child without booking data.
        EXPECT_EQ(run.nkindermitbuchung, 0);
        // Child 42 has no booking data, so it is given index 1, the row described above.
        EXPECT_EQ(run.getbuchungsdatenidx(42), 1);
    }
}

} // namespace
} // namespace kita::test
