// The figures of an analysis one by one, from the funding facility's actual figures of
// the Didi year 2024/25 as worked by hand (tests/data/istanalyse_2024.txt), as numbers
// and as display texts, with the budget result and the fallbacks of empty divisions.
#include "analysis/analyseabrechnung.h"
#include "analysis/analysedatenprovider.h"
#include "funding/anstellungsdaten.h"
#include "funding/tests/fundingfixture.h"
#include "support/clientfixture.h"
#include "users/usertables.h"

namespace kita::test {
namespace {

// Seeds a funding facility in a test database and asks a data provider for the figures of its
// analysis. The provider loads an analysis with getanalyse() or readanalyse() into boANA, and its
// getters derive each figure from there; sethhanalyse() adds the budget result in boHHA. The tests
// check the same figures as numbers and as texts, then the divisions whose divisor is empty, and
// finally how an analysis is found again by its mark or read by its number.
class ModelProvider : public ClientFixture
{
protected:
    ModelProvider()
        : ClientFixture(ClientSetup()
                            .today(QDate(2025, 3, 20))
                            .client(QStringLiteral("K01"), 1)
                            .clientTables()
                            .systemTables())
    {
    }
    void SetUp() override
    {
        // The base class comes first; the seeding below already uses db().
        ClientFixture::SetUp();
        ctx.setSilent(true);
        FacilitySeed seed(sqliteWriter(db()));
        seed.build();
        seed.joinerAndMover();
        // One check after both seeding steps. A fatal failure in SetUp() keeps the test body from
        // running on half a facility.
        ASSERT_TRUE(seed.ok);
        ASSERT_TRUE(createUserTables(db()));
        // br4 to br6 are the monthly fees of the categories 4 to 6, entered under annr 0 and not
        // under the number of an analysis.
        ASSERT_TRUE(db().exec(
            QStringLiteral("INSERT INTO main.angb (idnr, annr, br4, br5, br6) VALUES (900, 0, ?, ?, ?)"),
            {Value(Money::fromWhole(100)), Value(Money::fromWhole(120)), Value(Money::fromWhole(140))}));
    }
    static double n(const Value &v) { return v.toDouble(); }
};

TEST_F(ModelProvider, FiguresOfTheActualAnalysisAsNumbersAndTexts)
{
    boanalysemodelldatenprovider p;
    ASSERT_TRUE(p.getanalyse(2024, QStringLiteral("T")));
    // 61 children up to month 4 and 62 from month 5 on: (4 x 61 + 8 x 62) / 12 = 61.67, the
    // average checked below.
    EXPECT_DOUBLE_EQ(n(p.getsummekinder(1)), 61);
    EXPECT_DOUBLE_EQ(n(p.getsummekinder(5)), 62);
    EXPECT_DOUBLE_EQ(n(p.getregelkinder(5)), 62);
    EXPECT_DOUBLE_EQ(n(p.getkinder(5, 1)), 62);
    EXPECT_NEAR(n(p.getdurchschnittkinder()), 61.67, 0.005);
    EXPECT_DOUBLE_EQ(n(p.getbuchungsstunden(1)), 366);
    EXPECT_DOUBLE_EQ(n(p.getfachkraftstunden(1)), 113);
    EXPECT_DOUBLE_EQ(n(p.getpersonalstunden(1)), 211);
    EXPECT_DOUBLE_EQ(n(p.getas(1)), 8.67);
    EXPECT_DOUBLE_EQ(n(p.getfkq(3)), 85.96);
    EXPECT_DOUBLE_EQ(n(p.getfoerderbetrag(1)), 22249.45);
    EXPECT_DOUBLE_EQ(n(p.getfoerderbetrag(5)), 23521.71);
    EXPECT_DOUBLE_EQ(n(p.getsummefoerderung()), 277171.45);
    EXPECT_DOUBLE_EQ(n(p.getsummefoerderunglandkita()), 277171.45);
    // Minimum hours against the required key 11.0 of 2024; skilled staff half of them.
    const double weighted = n(p.getbuchungsstundengewichtet(1));
    // Five weighted booking hours per hour of the key: 366 weighted hours, for example, would need
    // 366 x 5 / 11 = 166.36 staff hours. The expected value is rounded to two decimals as the
    // figure is.
    EXPECT_DOUBLE_EQ(n(p.getmindestpersonalstunden(1)), std::round(weighted * 5 / 11.0 * 100) / 100);
    // Actual minus required hours, so a surplus is positive. The required hours go in already
    // rounded, and the difference is rounded again.
    EXPECT_DOUBLE_EQ(n(p.getpersonalstundenabweichung(1)),
                     std::round((211 - n(p.getmindestpersonalstunden(1))) * 100) / 100);
    EXPECT_DOUBLE_EQ(n(p.getfachkraftstundenabweichung(1)),
                     std::round((113 - n(p.getmindestfachkraftstunden(1))) * 100) / 100);
    EXPECT_NEAR(n(p.getdurchschnittbuchungszeiten(QStringLiteral("R"))), 5.99, 1e-9);
    // A group letter that matches nothing gives 0, not an error.
    EXPECT_DOUBLE_EQ(n(p.getdurchschnittbuchungszeiten(QStringLiteral("X"))), 0);

    // From here on the same getters return display texts with a decimal comma. The number checks
    // have to stand before this switch.
    p.lreturnstringvalues = true;
    EXPECT_EQ(p.getas(1).toString(), QStringLiteral("8,67"));
    EXPECT_EQ(p.getsummekinder(3).toString(), QStringLiteral("61"));
    EXPECT_EQ(p.getfoerderbetrag(1).toString(), QStringLiteral("22249,45")) << "unrounded: a number text";
    EXPECT_EQ(p.getas(0).toString(), QString()) << "a key of 0 shows no text";
    // Combined figures take the numbers, whatever the switch says.
    EXPECT_FALSE(p.getpersonalstundenabweichung(1).toString().isEmpty());

    // The average of 61.67 children against 80 places.
    ASSERT_TRUE(
        db().exec(QStringLiteral("INSERT INTO sys.sysman (mannr, id, pludrei, plregel, plinteg, plschueler) "
                                 "VALUES (1, 'K01', 10, 60, 5, 5)")));
    // 10 + 60 + 5 + 5 places. The row is inserted only now, because the other test relies on there
    // being none.
    EXPECT_EQ(p.geteinrichtungsplaetze(), 80.0);
    // Pins the rounding order: 61.67 / 80 gives 77.09, while the unrounded 61.6667 / 80 would give
    // 77.08. The average is rounded first.
    EXPECT_EQ(p.getauslastung(), 77.09) << "61.67 children";
}

TEST_F(ModelProvider, BudgetResultAndTheFallbacksOfEmptyDivisions)
{
    boanalysemodelldatenprovider p;
    // Asked before an analysis is loaded and without a row of places, so these getters have
    // nothing to divide by and must return 0.
    EXPECT_EQ(p.getauslastung(), 0.0) << "no client row";
    EXPECT_DOUBLE_EQ(p.getanteilpersonalkostenanfoerderung(), 0);
    EXPECT_DOUBLE_EQ(p.getsachkostenprokind(), 0);
    EXPECT_FALSE(p.getanalyse(2024, QStringLiteral("M"))) << "no main analysis";
    // The budget object exists even after a failed getanalyse(), so it can be read without a null
    // check, and its result is zero.
    EXPECT_TRUE(p.boHHA->nergebniszweckbetrieb.isZero());

    ASSERT_TRUE(p.getanalyse(2024, QStringLiteral("V")));
    ASSERT_TRUE(db().exec(
        QStringLiteral("INSERT INTO main.haushalt (idnr, jahr, typ, ce5, ca12, ca3) "
                       "VALUES (1, 2024, 'H', ?, ?, ?)"),
        {Value(Money::fromWhole(20000)), Value(Money::fromWhole(6000)), Value(Money::fromWhole(9000))}));
    // Reads the budget row inserted just above and combines it with the loaded analysis, so it has
    // to follow both getanalyse() and the insert.
    p.sethhanalyse(2024);
    const bohhanalyse &h = *p.boHHA;
    EXPECT_EQ(h.nruecklagenpauschale, Money::fromWhole(7000)) << "61 children in the fourth month";
    EXPECT_EQ(h.nfoerderung, Money::fromCents(27717145));
    EXPECT_EQ(h.npersonalkosten.toDouble(), n(p.getsummepersonalkosten()));
    // Parents' fees, funding and the 20000 of ce5 are income. Staff costs, the flat reserve of
    // 7000, ca12 and ca3 are deducted. The fixed amounts alone leave 20000 - 22000 = -2000.
    EXPECT_EQ(h.nergebniszweckbetrieb, h.nelternbeitraege + h.nfoerderung + Money::fromWhole(20000) -
                                           h.npersonalkosten - Money::fromWhole(7000 + 6000 + 9000));
    // Only the 9000 of ca3 counts as material cost per child; the 6000 of ca12 and the reserve
    // stay out.
    EXPECT_DOUBLE_EQ(p.getsachkostenprokind(), std::round(9000 / n(p.getdurchschnittkinder()) * 100) / 100);

    // Groups without heads or hours of their own fall back as the figures say.
    EXPECT_DOUBLE_EQ(n(p.getsummepersonalkosten(QStringLiteral("ZS"))),
                     n(p.getsummepersonalkosten(QStringLiteral("Z"))) +
                         n(p.getsummepersonalkosten(QStringLiteral("S"))));
    EXPECT_DOUBLE_EQ(n(p.getdurchschnittpersonalstunden(QStringLiteral("S"))),
                     n(p.getdurchschnittpersonalstunden(QString())));
    EXPECT_DOUBLE_EQ(n(p.getdurchschnittpersonalstunden(QStringLiteral("ZS"))),
                     n(p.getdurchschnittpersonalstunden(QString())));
    // Staff costs by main qualification: 1000.00 a line in September.
    int heads[4] = {0, 0, 0, 0};
    // Takes the lines by reference, because the cost is written into the loaded analysis itself
    // and the getters below read it from there. heads counts the lines per group in the order F,
    // E, Z and the rest.
    for (AnalysisStaffLine &l : p.boANA->apersonal) {
        l.costs[0] = 1000;
        const QString q = l.mainQuali();
        ++heads[q == u"F" ? 0 : q == u"E" ? 1 : q == u"Z" ? 2 : 3];
    }
    // Without skilled staff the checks for F would compare 0 with 0 and prove nothing.
    ASSERT_GT(heads[0], 0);
    EXPECT_DOUBLE_EQ(n(p.getsummepersonalkosten()), 1000.0 * p.boANA->apersonal.size());
    EXPECT_DOUBLE_EQ(n(p.getsummepersonalkosten(QStringLiteral("F"))), 1000.0 * heads[0]);
    EXPECT_DOUBLE_EQ(n(p.getsummepersonalkosten(QStringLiteral("ZS"))), 1000.0 * (heads[2] + heads[3]));
    EXPECT_DOUBLE_EQ(n(p.getdurchschnittpersonalkosten(QStringLiteral("F"))), 1000);
    // The facility has no staff beyond skilled, supplementary and additional staff: the
    // group of other staff has no heads, and its cost (0) comes back unchanged.
    EXPECT_EQ(heads[3], 0);
    EXPECT_DOUBLE_EQ(n(p.getdurchschnittpersonalkosten(QStringLiteral("S"))), 0);
    // Costs as a percentage of the year's funding, rounded to two decimals. Ten staff lines, for
    // example, would give 10000 x 100 / 277171.45 = 3.61.
    EXPECT_DOUBLE_EQ(n(p.getanteilpersonalkostenanfoerderung()),
                     std::round(1000.0 * p.boANA->apersonal.size() * 100 / 277171.45 * 100) / 100);

    p.resetanalyse();
    // Goes through p.boHHA again and not through h, so the check holds whether resetanalyse()
    // clears the object or puts a new one in its place.
    EXPECT_TRUE(p.boHHA->nfoerderung.isZero() && p.boHHA->nsachkosten.isZero());
}

TEST_F(ModelProvider, ReadingAnAnalysisOfYearZeroComputesAs2008)
{
    boanalyseabrechnung e;
    const qint64 annr = e.createistanalyse(2024);
    ASSERT_GT(annr, 0) << e.cerror.toStdString();
    boanalysemodelldatenprovider p;
    // The analysis was created for 2024, but the year passed in decides. A year of 0 is replaced
    // by 2008, so the computation never runs with year 0.
    EXPECT_TRUE(p.readanalyse(0, annr, 0));
    EXPECT_EQ(p.boANA->nabrjahr, 2008);
    // Marked as the main analysis, the year's analysis is found again.
    ASSERT_TRUE(db().exec(QStringLiteral("UPDATE main.analyse SET vip = 1, kitajahr = 2024 WHERE annr = ?"),
                          {Value(annr)}));
    // A second provider, so that nothing p has already loaded can answer for the search. The year
    // is now the 2024 asked for, not the 2008 of the reading above.
    boanalysemodelldatenprovider q;
    EXPECT_TRUE(q.getanalyse(2024, QStringLiteral("M")));
    EXPECT_EQ(q.boANA->nabrjahr, 2024);
    EXPECT_DOUBLE_EQ(n(q.getsummekinder(5)), 62);
}

} // namespace
} // namespace kita::test
