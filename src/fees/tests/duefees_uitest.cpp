// The list of due fees printed through the report engine: its title after the billing
// kind, one line per payer, and the vouchers without main payer left out of direct debits.

#include "data/clientschema.h"
#include "data/cursors.h"
#include "fees/calcbbelege.h"
#include "fees/duefees.h"
#include "reports/auswert.h"
#include "reports/tests/support/reportfixture.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace kita::test {
namespace {

// Fills the fee cursor with three vouchers, prints them through printfaelligebeitraege and judges
// the result by the text of the captured previews. The tests differ in the billing kind set in
// cabrartfilter and in whether the cursor is filled, emptied or dropped.
class DueFeesPrint : public ReportFixture
{
protected:
    DueFeesPrint()
        : ReportFixture(ClientSetup().client(QStringLiteral("T1"), 5).clientTables().systemTables())
    {
    }
    void SetUp() override
    {
        ReportFixture::SetUp();
        ASSERT_TRUE(registerClientSchema());
        ASSERT_TRUE(installShippedLayouts());
        run = std::make_unique<bocalcbbelege>();
        // This day is what the printed header shows as "Abrechnungstag: 01.12.2025".
        run->parameters.daktivdate = QDate(2025, 12, 1);
        // The rows below are appended to curBAB, so the cursor has to be created before the loop.
        ASSERT_TRUE(run->createbeitragscursor());
        // Voucher 1 has two payers and so yields two lines, 120,50 and 40,00. Voucher 2 has bznr
        // 0, meaning no main payer, but still a sum of 80.00. Voucher 3 has a main payer alone.
        const struct
        {
            qint64 belegnr, kindnr, bznr, abznr;
            const char *kind, *payer, *kindOfPay, *second;
            const char *sum, *secondSum;
        } rows[] = {
            {1, 1, 7, 8, "Albers Anna", "Huber Eva", "L", "Huber Max", "120.50", "40.00"},
            {2, 2, 0, 0, "Berg Ben", "", "L", "", "80.00", "0"},
            {3, 3, 9, 0, "Cem Can", "Yilmaz Ada", "Ü", "", "35.00", "0"},
        };
        for (const auto &r : rows) {
            // The sums are dereferenced straight from Money::parse, so a new row needs a text it
            // accepts, written with a decimal point. Names and payment kinds go through fromUtf8
            // because of letters such as Ü.
            QHash<QString, Value> row{
                {QStringLiteral("belegnr"), Value(r.belegnr)},
                {QStringLiteral("bsetnr"), Value(qint64(1))},
                {QStringLiteral("kindnr"), Value(r.kindnr)},
                {QStringLiteral("kindname"), Value(QString::fromUtf8(r.kind))},
                {QStringLiteral("bznr"), Value(r.bznr)},
                {QStringLiteral("bzname"), Value(QString::fromUtf8(r.payer))},
                {QStringLiteral("bzzahlart"), Value(QString::fromUtf8(r.kindOfPay))},
                {QStringLiteral("sumbzbetr"), Value(*Money::parse(QString::fromLatin1(r.sum)))},
                {QStringLiteral("abznr"), Value(r.abznr)},
                {QStringLiteral("abzname"), Value(QString::fromUtf8(r.second))},
                {QStringLiteral("abzzahlart"), Value(QStringLiteral("Ü"))},
                {QStringLiteral("sumabzbetr"), Value(*Money::parse(QString::fromLatin1(r.secondSum)))}};
            ASSERT_TRUE(cursor::append(db(), QStringLiteral("curBAB"), row))
                << db().lastError().toStdString();
        }
    }
    QString printedText() const
    {
        // Joins the texts of every page of every preview, so the tests can check that a text is
        // present but not in which column or line it stands.
        QStringList all;
        for (const ReportDocument &d : previews)
            for (const DisplayPage &p : d.pages)
                all << p.texts();
        return all.join(u' ');
    }
    std::unique_ptr<bocalcbbelege> run;
};

// A list printed before any fees were determined says so and prints nothing.
TEST_F(DueFeesPrint, WithoutDeterminedFeesTheListSaysSoAndPrintsNothing)
{
    // SetUp has already made the cursor; dropping it brings back the state before a determination.
    // The expected message has to be announced before the call that shows it, and an empty
    // pending() afterwards proves that it came.
    cursor::drop(db(), QStringLiteral("curBAB"));
    prompter.expectMessage(QStringLiteral("Keine Beitragsdaten ausgewählt!"));
    EXPECT_FALSE(printfaelligebeitraege(*run, true));
    EXPECT_TRUE(prompter.pending().isEmpty());
    EXPECT_TRUE(previews.isEmpty());
}

TEST_F(DueFeesPrint, DirectDebitsListThePayersOfVouchersWithAMainPayer)
{
    // Kind D sets the title and drops voucher 2 for its missing main payer, not for its payment
    // kind, which is L. Payers by transfer stay: Huber Max and Yilmaz Ada are still expected.
    run->parameters.cabrartfilter = QStringLiteral("D");
    ASSERT_TRUE(printfaelligebeitraege(*run, true)) << prompter.texts().join(u'\n').toStdString();
    ASSERT_EQ(previews.size(), 1);
    const QString text = printedText();
    for (const char *s :
         {"Liste der fälligen Beiträge für den Lastschrifteinzug", "Abrechnungstag: 01.12.2025", "Lfd.Nr",
          "Kind", "Beitragszahler", "Zuschuss JA", "zu zahlen", "Zahlart", "Albers Anna", "Huber Eva",
          "120,50", "LS", "Huber Max", "40,00", "ÜW", "Cem Can", "Yilmaz Ada", "35,00"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(s))) << s << "\n" << text.toStdString();
    // The pattern further down wants 0,00 at the start or after something other than a digit or a
    // point, so the 40,00 of the second payer does not match while a lone 0,00 would.
    EXPECT_FALSE(text.contains(QStringLiteral("Berg Ben")));
    // A share of nothing stays an empty cell, as on the screen.
    EXPECT_FALSE(text.contains(QRegularExpression(QStringLiteral("(^|[^0-9.])0,00")))) << text.toStdString();
}

TEST_F(DueFeesPrint, TheBillingListsEveryVoucherAndNothingToListPrintsNothing)
{
    run->parameters.cabrartfilter = QStringLiteral("I");
    ASSERT_TRUE(printfaelligebeitraege(*run, true));
    const QString text = printedText();
    EXPECT_TRUE(text.contains(QStringLiteral("Liste der fälligen Beiträge für die Abrechnung")));
    EXPECT_TRUE(text.contains(QStringLiteral("Berg Ben")));

    // The first print left a preview behind, so it is cleared to let the last check see the second
    // call alone. Here the cursor still exists but has no rows, unlike the dropped cursor above.
    previews.clear();
    ASSERT_TRUE(db().exec(QStringLiteral("DELETE FROM temp.curbab")));
    EXPECT_FALSE(printfaelligebeitraege(*run, true));
    EXPECT_TRUE(previews.isEmpty());
}

} // namespace
} // namespace kita::test
