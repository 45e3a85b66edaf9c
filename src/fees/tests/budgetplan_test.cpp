// The year's fee income month by month: each month is what the billing calculation finds
// due on its last day; the rows by fee type and by area, the youth office's row and the
// column totals; a scheme of eleven months has no August.

#include "billingfixture.h"
#include "data/clientschema.h"
#include "data/readoutcome.h"
#include "fees/bobarten.h"
#include "fees/budgetplan.h"
#include "fees/calcbbelege.h"
#include "support/clientfixture.h"
#include "support/readcutoff.h"

#include <gtest/gtest.h>

namespace kita::test {
namespace {

class BudgetPlan : public ClientFixture
{
protected:
    BudgetPlan()
        : ClientFixture(
              ClientSetup().today(QDate(2025, 3, 20)).client(QStringLiteral("K01"), 1).clientTables())
    {
    }
    void SetUp() override
    {
        ClientFixture::SetUp();
        ASSERT_TRUE(registerClientSchema());
        ASSERT_TRUE(fixture.seed(15)) << fixture.error.toStdString();
    }
    // What a calculation of its own finds due on the day, per fee type.
    static QHash<qint64, Money> due(const QDate &day, Money *youthOffice = nullptr)
    {
        bocalcbbelege calc;
        calc.parameters.czahlart.clear();
        calc.parameters.dbeitragdate = day;
        QHash<qint64, Money> out;
        if (!calc.getbeitragsdaten(1, day, false, true))
            return out;
        for (const auto &t : calc.obarten->feeTypes())
            if (!t.sum.isZero())
                out.insert(t.bartnr, t.sum);
        if (youthOffice)
            *youthOffice = calc.totals.njagesamtbetrag;
        return out;
    }
    int row(const bohaushaltsplan &plan, qint64 bartnr) const
    {
        for (int r = 1; r < plan.nbartcount; ++r)
            if (plan.abart(r).value(0) == QString::number(bartnr))
                return r;
        return 0;
    }

    BillingFixture fixture;
};

TEST_F(BudgetPlan, EachMonthIsWhatTheCalculationFindsDueOnItsLastDay)
{
    bohaushaltsplan plan;
    ASSERT_TRUE(plan.getjahresbeitraege(2024, 0, QString(), QString(), 1));
    EXPECT_EQ(plan.cabrmode, QStringLiteral("B"));
    EXPECT_EQ(plan.nsumidx, 13);
    ASSERT_GT(plan.nbartcount, 1);
    EXPECT_EQ(plan.abart(plan.nbartcount), (QStringList{"JA", "davon JA-Anteile", ""}));
    EXPECT_EQ(plan.nsumrow, plan.nbartcount + 5);
    // September 2024 is column 1: March 2025 column 7, August 2025 column 12.
    for (const auto &[column, day] : {std::pair{7, QDate(2025, 3, 31)}, std::pair{12, QDate(2025, 8, 31)}}) {
        Money ja;
        const QHash<qint64, Money> expected = due(day, &ja);
        ASSERT_FALSE(expected.isEmpty()) << column;
        // A fee type without an amount set (the refund) has no row; its sum still goes to
        // its area.
        Money total, all;
        for (auto it = expected.begin(); it != expected.end(); ++it) {
            all += it.value();
            const int r = row(plan, it.key());
            EXPECT_EQ(r == 0, it.key() == BillingFixture::kRefund) << it.key();
            if (r == 0)
                continue;
            EXPECT_EQ(plan.abartbet(r, column), it.value()) << it.key();
            total += it.value();
        }
        EXPECT_EQ(plan.abges(column), total) << column;
        EXPECT_EQ(plan.abartbet(plan.nsumrow, column), total);
        EXPECT_EQ(plan.abartbet(plan.nbartcount, column), ja) << "the youth office's row";
        // Every fee type lands in exactly one area row.
        Money areas;
        for (int a = 1; a <= 4; ++a)
            areas += plan.abartbet(plan.nbartcount + a, column);
        EXPECT_EQ(areas, all);
    }
    Money year;
    for (int c = 1; c < plan.nsumidx; ++c)
        year += plan.abges(c);
    EXPECT_EQ(plan.ngesamtbetrag, year);
    EXPECT_EQ(plan.abges(plan.nsumidx), year);
}

TEST_F(BudgetPlan, TheYearModesAndTheElevenMonthSchemes)
{
    struct Case
    {
        const char *mode;
        int year, columns;
        QDate from, to;
    } cases[] = {{"K", 2025, 13, {2025, 1, 1}, {2025, 12, 31}},
                 {"V", 2024, 17, {2024, 9, 1}, {2025, 12, 31}},
                 {"", 2024, 13, {2024, 9, 1}, {2025, 8, 31}}};
    for (const Case &c : cases) {
        bohaushaltsplan plan;
        EXPECT_TRUE(plan.getjahresbeitraege(c.year, 0, QString(), QString::fromLatin1(c.mode), 1)) << c.mode;
        EXPECT_EQ(plan.nsumidx, c.columns) << c.mode;
        EXPECT_EQ(plan.dvon, c.from) << c.mode;
        EXPECT_EQ(plan.dbis, c.to) << c.mode;
    }
    bohaushaltsplan twelve;
    ASSERT_TRUE(twelve.getjahresbeitraege(2024, 0, QString(), QStringLiteral("B"), 1));
    ASSERT_FALSE(twelve.abges(12).isZero()) << "the fixture has fees in August";
    ASSERT_TRUE(db().exec(QStringLiteral("UPDATE main.beitrsma SET monate = 'E' WHERE bsmanr = 1")));
    bohaushaltsplan eleven;
    ASSERT_TRUE(eleven.getjahresbeitraege(2024, 0, QString(), QStringLiteral("B"), 1));
    EXPECT_TRUE(eleven.abges(12).isZero());
    EXPECT_EQ(eleven.abges(7), twelve.abges(7));
}

// A read that fails is no year or month without fees: the plan gives no figures, and a
// month's failure, which its determination tells no one, is said for the caller to tell.
TEST_F(BudgetPlan, AReadThatFailsLeavesNoFigures)
{
    const struct
    {
        const char *piece;
        int skip;
        bool said;
    } cases[] = {{"beitrsma", 0, false}, {"bartbetr", 0, false}, {"b.btyp = 'V'", 2, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.piece);
        bohaushaltsplan plan;
        bool read = true;
        {
            ReadFailuresToldByCaller quiet;
            ReadCutOff cut(session, c.piece, nullptr, c.skip);
            read = plan.getjahresbeitraege(2024, 0, QString(), QStringLiteral("B"), 1);
            ASSERT_TRUE(cut.done());
        }
        EXPECT_FALSE(read);
        EXPECT_EQ(plan.nbartcount, 0);
        EXPECT_TRUE(plan.ngesamtbetrag.isZero());
        EXPECT_EQ(plan.cfehler.startsWith(QStringLiteral("Die Elternbeiträge für 10/2024 konnten nicht")),
                  c.said)
            << plan.cfehler.toStdString();
    }
}

TEST_F(BudgetPlan, AYearWithoutAnyAmountSetComputesNothing)
{
    bohaushaltsplan plan;
    EXPECT_TRUE(plan.getjahresbeitraege(1990, 0, QString(), QStringLiteral("K"), 0));
    EXPECT_EQ(plan.nbartcount, 0);
    EXPECT_EQ(plan.nsumrow, 1);
    EXPECT_TRUE(plan.ngesamtbetrag.isZero());
    EXPECT_TRUE(plan.abges(plan.nsumidx).isZero());
}

} // namespace
} // namespace kita::test
