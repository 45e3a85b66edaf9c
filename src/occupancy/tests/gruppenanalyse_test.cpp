// The lines of the group occupancy analysis from the occupancy counters.
#include "kitayear/gruppenbelegung.h"
#include "occupancy/gruppenanalyse.h"

#include <gtest/gtest.h>

namespace kita {
namespace {

// One group, then the rows "ohne Gruppenzuordnung" and "Gesamt".
bogruppenbelegung counters()
{
    // Row 0 stays blank because groups count from 1. The two fixed rows follow the last group, so
    // one group gives 1 + 2 rows plus the blank one, four in all. Cell 2 holds the name and cell 3
    // the row's total.
    bogruppenbelegung gb;
    gb.ngruppencount = 1;
    gb.agruppen.assign(4, {Value(QString()), Value(QString()), Value(0), Value(0)});
    gb.agruppen[1][2] = QStringLiteral("Igel");
    gb.agruppen[2][2] = QStringLiteral("ohne Gruppenzuordnung");
    gb.agruppen[3][2] = QStringLiteral("Gesamt");
    gb.agz.assign(4, {});
    return gb;
}

void count(bogruppenbelegung &gb, int row, int section, int month, int n)
{
    // Each section takes 13 slots: twelve months, then its total. Section 2 in month 7 goes to
    // slot 20 and its total to slot 26. Slot 0 is not used.
    gb.agz[size_t(row)][size_t((section - 1) * 13 + month)] += n;
    gb.agz[size_t(row)][size_t(section * 13)] += n;
    gb.agruppen[size_t(row)][3] = gb.agruppen[size_t(row)][3].toInt() + n;
}

TEST(Gruppenanalyse, AveragesOverTwelveMonthsAndLeavesOutEmptyKindsAndRows)
{
    bogruppenbelegung gb = counters();
    // One short child in March; ten long children every month.
    count(gb, 1, 1, 7, 1);
    for (int m = 1; m <= 12; ++m)
        count(gb, 1, 2, m, 10);
    // The sum section is filled by hand and has to agree with the kinds above: 1 + 10 = 11 in
    // month 7, otherwise 10.
    for (int m = 1; m <= 12; ++m)
        count(gb, 1, 5, m, m == 7 ? 11 : 10);
    const QList<GruppenanalyseZeile> lines = gruppenanalysezeilen(gb);
    // "ohne Gruppenzuordnung" and "Gesamt" hold no child-month here: left out.
    ASSERT_EQ(lines.size(), 5);
    EXPECT_EQ(lines[0].label, QStringLiteral("Igel"));
    EXPECT_TRUE(lines[0].ueberschrift);
    // The averages always divide by twelve: 1 / 12 gives 0,08 and 121 / 12 gives 10,08. A month
    // without a child is an empty cell, not a zero. Months count from 1 here but from 0 in monate.
    const struct
    {
        int line;
        const char *label, *average;
        int month;
        const char *cell;
        bool summe;
    } cases[] = {{1, "    kurz", "0,08", 7, "1", false},
                 {1, "    kurz", "0,08", 1, "", false},
                 {2, "    lang", "10", 12, "10", false},
                 {3, "    Summe", "10,08", 7, "11", true}};
    for (const auto &c : cases) {
        EXPECT_EQ(lines[c.line].label, QString::fromUtf8(c.label)) << c.line;
        EXPECT_EQ(lines[c.line].durchschnitt, QString::fromLatin1(c.average)) << c.line;
        EXPECT_EQ(lines[c.line].monate.value(c.month - 1), QString::fromLatin1(c.cell)) << c.line;
        EXPECT_EQ(lines[c.line].summe, c.summe) << c.line;
    }
    // An empty line closes the group's block, which makes five lines with the heading, two kinds
    // and the sum.
    EXPECT_EQ(lines[4].label, QString());
}

TEST(Gruppenanalyse, MonthHeadsFollowTheFirstMonth)
{
    EXPECT_EQ(gruppenanalysemonate(9), (QStringList{"Sept.", "Okt.", "Nov.", "Dez.", "Jan.", "Feb.", "März",
                                                    "April", "Mai", "Juni", "Juli", "Aug."}));
    EXPECT_EQ(gruppenanalysemonate(1).first(), QStringLiteral("Jan."));
    EXPECT_EQ(gruppenanalysemonate(1).last(), QStringLiteral("Dez."));
}

} // namespace
} // namespace kita
