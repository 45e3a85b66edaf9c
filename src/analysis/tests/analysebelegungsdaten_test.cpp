// The occupancy sums of an analysis from single child-months: the columns the staff and
// funding computations read, the averages over the care months and the rules in which
// analyses differ from the booking engine's sums.
#include "analysis/analyseabrechnung.h"
#include "analysis/analysebelegungsdaten.h"
#include "kitayear/buchungsfaktoren.h"

#include <gtest/gtest.h>

namespace kita::test {
namespace {

// Child-months go one by one into an occupancy object, sumbelegungsdaten() turns them into sums
// and averages, and the tests compare single cells of akinder (head counts) and astunden (hours
// and factors). In both tables the first index is the month, 1 to 12, with 13 and 14 as summary
// rows, and the second is the column. The order is fixed: factor table, year, resetdata(),
// addmonatsdaten(), then the summing. The holiday test at the end needs none of this state,
// because it passes a booking string and a number of days to a static function.
class OccupancySums : public ::testing::Test
{
protected:
    void SetUp() override
    {
        b.obf = &bf;
        b.nabrjahr = 2024;
        b.resetdata();
    }
    // A regular child (group 1, code 00) in area 1, funded.
    void regular(int m, int k, int vorkurs = 0)
    {
        // The category goes in twice, as the ordinary and as the holiday booking. That is why the
        // hours with holiday bookings equal the plain hours in the tests that use this helper.
        b.addmonatsdaten(m, 1, 0, k, k, true, false, vorkurs, false, 1, QStringLiteral("Kind"));
    }
    // Stands before b so that it is destroyed after it, because b.obf points at this member.
    bobuchungsfaktoren bf;
    boanalysebelegungsdaten b;
};

TEST_F(OccupancySums, NoChildAtAllFallsBackToTwelveCareMonthsAndIsASmallFacility)
{
    ASSERT_TRUE(b.sumbelegungsdaten());
    // No month has a child, so there is nothing to count as a care month. The count falls back to
    // 12, which keeps a divisor of 0 out of the averages.
    EXPECT_EQ(b.nbetreuungsmonate, 12);
    EXPECT_TRUE(b.llandkita);
    // Runs to 14 to include both summary rows. A division of 0 by 0 there would give NaN, which
    // never equals 0.0, so the comparison would fail.
    for (int m = 1; m <= 14; ++m) {
        EXPECT_EQ(b.akinder[size_t(m)][KiCol::Kinder], 0.0);
        EXPECT_EQ(b.astunden[size_t(m)][StdCol::StundenLand], 0.0) << "a month without children has no hours";
    }
}

TEST_F(OccupancySums, ChildMonthsFillTheColumnsAndTheAveragesOverTheCareMonths)
{
    // Six months of two children with category 4 (5 hours, time factor 1.25) and one
    // with category 2 (3 hours); the other six months are empty.
    for (int m = 1; m <= 6; ++m) {
        // Each of the six months holds 5 + 5 + 3 = 13 hours for three children. The hours of a
        // category are its number plus one.
        regular(m, 4);
        regular(m, 4);
        regular(m, 2);
    }
    ASSERT_TRUE(b.sumbelegungsdaten());
    EXPECT_EQ(b.nbetreuungsmonate, 6);
    const auto &k = b.akinder[1];
    const auto &s = b.astunden[1];
    EXPECT_EQ(k[KiCol::Kinder], 3);
    EXPECT_EQ(k[KiCol::Regelkind], 3);
    EXPECT_EQ(k[KiCol::Gefoerdert], 3);
    EXPECT_EQ(k[KiCol::UeberDreiStunden], 2) << "over three hours means category 3 or more";
    // Two of the three funded children are over three hours, so the share is a percentage, 66.67,
    // and it is kept unrounded.
    EXPECT_DOUBLE_EQ(k[KiCol::AnteilUeberDreiStunden], 200.0 / 3.0);
    EXPECT_EQ(k[KiCol::MitZeitkat], 3);
    EXPECT_EQ(k[kiZeitkat(4)], 2);
    // 13 hours / 3 children = 4.333, which this column stores rounded to two decimals, unlike the
    // share above.
    EXPECT_DOUBLE_EQ(k[KiCol::MittlereStunden], 4.33);
    EXPECT_EQ(k[KiCol::KibigRegel], 3);
    EXPECT_EQ(k[kiBereich(1)], 3);
    EXPECT_DOUBLE_EQ(s[StdCol::Stunden], 13);
    // Equal to the plain hours because a regular child weighs 1.0. The district and integrative
    // cases below show other weights.
    EXPECT_DOUBLE_EQ(s[StdCol::Gewichtet], 13);
    EXPECT_DOUBLE_EQ(s[StdCol::Foerderfaktor], 1.25 + 1.25 + 0.75);
    EXPECT_DOUBLE_EQ(s[StdCol::StundenFerien], 13);
    EXPECT_DOUBLE_EQ(s[StdCol::StundenKibigRegel], 13);
    // The funding factor of area 1 equals the total of 3.25, as the three children are all in area
    // 1.
    EXPECT_DOUBLE_EQ(s[foerderBereich(1)], 3.25);
    // Averages over the six care months, not twelve; the second summary row carries the
    // hours with holiday bookings.
    EXPECT_DOUBLE_EQ(b.akinder[13][KiCol::Kinder], 3);
    EXPECT_DOUBLE_EQ(b.astunden[13][StdCol::Stunden], 13);
    EXPECT_DOUBLE_EQ(b.akinder[13][KiCol::MittlereStunden], 4.33);
    EXPECT_DOUBLE_EQ(b.astunden[14][StdCol::Stunden], b.astunden[13][StdCol::StundenFerien]);
    EXPECT_TRUE(b.llandkita);
    // 13 / 3 = 4.33 becomes 5 before the multiplication. The 10 does not follow the head count:
    // the 2012 case below uses it for two children and for one.
    EXPECT_DOUBLE_EQ(s[StdCol::StundenLand], 5 * 10) << "13 hours / 3 children rounded up, times 10";
}

TEST_F(OccupancySums, RulesOfTheAnalysis)
{
    // One rule per entry: feed enters the child-months and may first change the year or the mode,
    // check reads the result after the summing. The const parameter keeps check from altering what
    // it tests.
    struct Case
    {
        const char *what;
        std::function<void(boanalysebelegungsdaten &)> feed;
        std::function<void(const boanalysebelegungsdaten &)> check;
    };
    const Case cases[] = {
        {"a district child of district MF with category 4 adds 5 x 4.5 + 6 weighted hours",
         [](boanalysebelegungsdaten &d) {
             d.lbezirkabrechnung = true;
             d.cbezirk = QStringLiteral("MF");
             d.addmonatsdaten(1, 5, 6, 4, 0, true, false, 0, true, 1, QString());
         },
         [](const boanalysebelegungsdaten &d) {
             // 5 hours x 4.5 = 22.5, and the 6 is added once on top, not multiplied by the hours:
             // 28.5.
             EXPECT_DOUBLE_EQ(d.astunden[1][StdCol::Gewichtet], 28.5);
             // The same 6 goes onto the skilled-staff hours, whose factor stays 1.0 here: 5 + 6 =
             // 11.
             EXPECT_DOUBLE_EQ(d.astunden[1][StdCol::GewichtetFk], 5 * 1.0 + 6);
             EXPECT_DOUBLE_EQ(d.astunden[1][StdCol::ZusatzIntegration], 1.25) << "X = 1 times T";
         }},
        {"elsewhere a district child's skilled-staff factor is raised by one",
         [](boanalysebelegungsdaten &d) {
             d.lbezirkabrechnung = true;
             d.addmonatsdaten(1, 5, 6, 4, 0, true, false, 0, true, 1, QString());
         },
         [](const boanalysebelegungsdaten &d) {
             // Without the district letters MF there is no added 6. The factor itself rises
             // instead, from 4.5 to 5.5, which gives 27.5 hours.
             EXPECT_DOUBLE_EQ(d.astunden[1][StdCol::Gewichtet], 5 * 5.5);
             EXPECT_DOUBLE_EQ(d.astunden[1][StdCol::GewichtetFk], 5 * 2.0);
             // The raise by one stops at the weighted hours. The funding factor still uses 4.5,
             // times the time factor 1.25 of category 4, so 5.625.
             EXPECT_DOUBLE_EQ(d.astunden[1][StdCol::Foerderfaktor], 4.5 * 1.25);
         }},
        {"a category of 13 counts in column 1 and the hours but not by category",
         [](boanalysebelegungsdaten &d) {
             d.addmonatsdaten(1, 1, 0, 13, 0, true, true, 0, false, 1, QString());
         },
         [](const boanalysebelegungsdaten &d) {
             EXPECT_EQ(d.akinder[1][KiCol::Kinder], 1);
             EXPECT_EQ(d.akinder[1][KiCol::Regelkind], 1);
             EXPECT_EQ(d.akinder[1][KiCol::MitZeitkat], 0);
             EXPECT_EQ(d.akinder[1][KiCol::Elternzuschuss], 0);
             // The hours still follow category plus one, 13 + 1 = 14, although the child is in
             // none of the category counts.
             EXPECT_DOUBLE_EQ(d.astunden[1][StdCol::Stunden], 14);
         }},
        {"an integrative child among fewer than three leaves the integrative sums at 0",
         [](boanalysebelegungsdaten &d) {
             d.addmonatsdaten(1, 5, 6, 4, 4, true, false, 0, false, 1, QString());
         },
         [](const boanalysebelegungsdaten &d) {
             EXPECT_EQ(d.astunden[1][StdCol::Integration], 0);
             EXPECT_EQ(d.astunden[1][StdCol::IntegrationFerien], 0);
             // Only the separate integrative sums drop to 0. The child keeps its weight of 4.5 in
             // the weighted hours (22.5) and counts with weight 1 in the column without
             // integration.
             EXPECT_DOUBLE_EQ(d.astunden[1][StdCol::Gewichtet], 5 * 4.5);
             EXPECT_DOUBLE_EQ(d.astunden[1][StdCol::GewichtetOhneIntegration], 5);
         }},
        {"with district funding every month's integrative sums count",
         [](boanalysebelegungsdaten &d) {
             d.lbezirkabrechnung = true;
             // The same single child as in the case before. Only the district switch differs, so
             // the rule of at least three children is what it lifts.
             d.addmonatsdaten(1, 5, 6, 4, 4, true, false, 0, false, 1, QString());
         },
         [](const boanalysebelegungsdaten &d) {
             EXPECT_DOUBLE_EQ(d.astunden[1][StdCol::Integration], 1.25);
             EXPECT_DOUBLE_EQ(d.astunden[13][StdCol::Integration], 1.25);
         }},
        {"pre-course code 2 never applies in a Didi-year analysis",
         [](boanalysebelegungsdaten &d) {
             // Feeds all twelve months, so that no month can slip through in which the code would
             // apply after all.
             for (int m = 1; m <= 12; ++m)
                 d.addmonatsdaten(m, 1, 0, 4, 0, true, false, 2, false, 1, QString());
         },
         [](const boanalysebelegungsdaten &d) { EXPECT_EQ(d.astunden[13][StdCol::Vorkurs], 0); }},
        {"in a calendar-year analysis pre-course code 2 applies in months 9 to 12",
         [](boanalysebelegungsdaten &d) {
             // Has to be set before the summing; the same twelve child-months gave 0 in the case
             // above without it.
             d.cdatamode = QStringLiteral("K");
             for (int m = 1; m <= 12; ++m)
                 d.addmonatsdaten(m, 1, 0, 4, 0, true, false, 2, false, 1, QString());
         },
         [](const boanalysebelegungsdaten &d) {
             // Month 8 is the last one before the rule starts, so a shift of the boundary by one
             // month shows here or in the next line.
             EXPECT_EQ(d.astunden[8][StdCol::Vorkurs], 0);
             EXPECT_DOUBLE_EQ(d.astunden[9][StdCol::Vorkurs04], 0.4);
             // Four months of 0.4 make 1.6. An average over the twelve care months would be 0.13,
             // so this column must not be divided like the hours are.
             EXPECT_DOUBLE_EQ(d.astunden[13][StdCol::Vorkurs], 4 * 0.4) << "the year row is a total";
         }},
        {"a migration child's pre-course part is 0.1, an under-three child's surcharge 0.15",
         [](boanalysebelegungsdaten &d) {
             d.addmonatsdaten(1, 3, 3, 4, 0, true, false, 3, false, 1, QString());
             d.addmonatsdaten(1, 4, 2, 4, 0, true, false, 0, false, 2, QString());
         },
         [](const boanalysebelegungsdaten &d) {
             // The share is taken of the weight 1.3 alone, giving 0.13; the time factor 1.25 does
             // not enter. The surcharge below works the same way: 2.0 x 0.15 = 0.3.
             EXPECT_DOUBLE_EQ(d.astunden[1][StdCol::Vorkurs01], 1.3 * 0.1);
             EXPECT_DOUBLE_EQ(d.astunden[1][StdCol::U3], 2.0 * 0.15);
             EXPECT_DOUBLE_EQ(d.astunden[1][StdCol::U3Zeitfaktor], 1.25);
             EXPECT_EQ(d.akinder[1][KiCol::KibigRegel], 1) << "code 03 is a regular code, 02 is not";
         }},
        {"only funded children count over three hours",
         [](boanalysebelegungsdaten &d) {
             d.addmonatsdaten(1, 1, 0, 4, 0, false, false, 0, false, 1, QString());
             d.addmonatsdaten(1, 1, 0, 4, 0, true, false, 0, false, 1, QString());
         },
         [](const boanalysebelegungsdaten &d) {
             EXPECT_EQ(d.akinder[1][KiCol::UeberDreiStunden], 1);
             // Both children book five hours, but the unfunded one is left out of the divisor as
             // well: 1 of 1 is 100, where 1 of 2 would be 50.
             EXPECT_DOUBLE_EQ(d.akinder[1][KiCol::AnteilUeberDreiStunden], 100.0);
         }},
        {"in 2012 months 1 to 4 take the fictitious hours from all children, 5 to 12 from the regular ones",
         [](boanalysebelegungsdaten &d) {
             d.nabrjahr = 2012;
             // Months 4 and 5 lie on either side of the change of rule and get the same two
             // children, so a difference between them comes from the month alone.
             for (int m : {4, 5}) {
                 d.addmonatsdaten(m, 1, 0, 4, 0, true, false, 0, false, 1, QString());
                 d.addmonatsdaten(m, 4, 2, 8, 0, true, false, 0, false, 2, QString());
             }
         },
         [](const boanalysebelegungsdaten &d) {
             EXPECT_DOUBLE_EQ(d.astunden[4][StdCol::StundenLand], 7 * 10) << "14 hours / 2 children";
             EXPECT_DOUBLE_EQ(d.astunden[5][StdCol::StundenLand], 5 * 10) << "5 hours / 1 regular child";
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A new object for each case, not the fixture's b, so that a year, mode or district set by
        // one feed cannot reach the next. It therefore repeats the steps of SetUp().
        boanalysebelegungsdaten d;
        d.obf = &bf;
        d.nabrjahr = 2024;
        d.resetdata();
        c.feed(d);
        ASSERT_TRUE(d.sumbelegungsdaten());
        c.check(d);
    }
}

TEST_F(OccupancySums, ClipboardTextHasOneLinePerColumnEndedByACarriageReturn)
{
    regular(1, 4);
    b.sumbelegungsdaten();
    const QString text = b.getarraytext();
    const QStringList parts = text.split(u'\r');
    // 27 lines of the first table, one empty line, 28 lines of the second, and the empty rest that
    // split() yields after the last carriage return: 57 parts.
    ASSERT_EQ(parts.size(), 27 + 1 + 28 + 1);
    EXPECT_TRUE(parts.at(0).startsWith(QStringLiteral("5\t0\t")));
    EXPECT_EQ(parts.at(27), QString()) << "an empty line between the tables";
    // One tab for each of the rows 1 to 14, that is twelve months and the two summary rows.
    EXPECT_EQ(parts.at(0).count(u'\t'), 14);
    EXPECT_FALSE(text.contains(u'\n'));
}

TEST(AnalysisHolidays, HolidayBookingsSpreadOverTheLastMonthsBelowTheirCategory)
{
    const QString fives = QStringLiteral("050505050505050505050505");
    // zeit holds two digits per month, twelve months in a row, and may end with a thirteenth pair,
    // the holiday category. 20 days raise one month, 45 days three, 14 days none, which fits one
    // month per full 15 days. With 14 days the text comes back whole, thirteenth pair included. In
    // the last entry month 12 is 00 and is passed over, so the raise falls on month 11.
    const struct
    {
        QString zeit;
        int days;
        QString expected;
    } cases[] = {
        {fives + QStringLiteral("07"), 20, QStringLiteral("0505050505050505050505") + QStringLiteral("07")},
        {fives + QStringLiteral("07"), 45, QStringLiteral("050505050505050505") + QStringLiteral("070707")},
        {fives + QStringLiteral("07"), 14, fives + QStringLiteral("07")},
        // Without a month below the holiday category nothing changes, but the text
        // handed on holds the twelve months only.
        {fives + QStringLiteral("05"), 45, fives},
        {fives, 45, fives},
        // A month without booking keeps its 00.
        {QStringLiteral("0505050505050505050505") + QStringLiteral("00") + QStringLiteral("07"), 15,
         QStringLiteral("05050505050505050505") + QStringLiteral("0700")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.zeit.toStdString() + " " + std::to_string(c.days));
        EXPECT_EQ(boanalyseabrechnung::getfbzeiten(c.zeit, c.days), c.expected);
    }
}

} // namespace
} // namespace kita::test
