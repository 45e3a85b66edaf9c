// Where periods fall on a time line, the layers of a bar's band, and how the staff
// line reads employments: overlaps, kinds, layers and texts.

#include "ui/stafflinelogic.h"
#include "ui/timelinescale.h"

#include <gtest/gtest.h>

namespace kita {
namespace {

TEST(TimeLineScale, PlacesThePartOfAPeriodInsideTheRange)
{
    TimeLineScale s;
    s.setdaterange(QDate(2025, 1, 1), QDate(2025, 12, 31), 730);
    ASSERT_EQ(s.ndays, 365);
    EXPECT_EQ(s.getposition(1), 2);
    EXPECT_EQ(s.getwidth(1), 2);
    const struct
    {
        QDate begin, end;
        bool drawn;
        int left, width;
    } cases[] = {
        {QDate(2025, 1, 1), QDate(2025, 1, 1), true, 2, 2},       // the first day
        {QDate(2024, 6, 1), QDate(2026, 6, 1), true, 2, 730},     // beyond both ends: the whole width
        {QDate(2024, 1, 1), QDate(2024, 12, 31), false, 0, 0},    // wholly before
        {QDate(2026, 1, 1), QDate(2026, 1, 5), false, 0, 0},      // begins after the end
        {QDate(2025, 3, 1), QDate(), false, 0, 0},                // an open end is refused
        {QDate(2025, 3, 5), QDate(2025, 3, 1), false, 0, 0},      // begin after end
        {QDate(), QDate(), false, 0, 0},                          // nothing given
        {QDate(), QDate(2025, 1, 10), true, 2, 20},               // no begin: from the range begin
        {QDate(2025, 12, 31), QDate(2025, 12, 31), true, 730, 2}, // the last day
        {QDate(2025, 7, 1), QDate(2025, 7, 31), true, 364, 62},   // day 182 of 365
    };
    for (const auto &c : cases) {
        int left = -1, width = -1;
        EXPECT_EQ(s.setobjectposition(c.begin, c.end, &left, &width), c.drawn)
            << c.begin.toString().toStdString() << " " << c.end.toString().toStdString();
        EXPECT_EQ(left, c.left) << c.begin.toString().toStdString();
        EXPECT_EQ(width, c.width) << c.begin.toString().toStdString();
    }
}

TEST(TimeLineScale, LayersShareTheBandAndTheLastTakesTheRest)
{
    const struct
    {
        int layer, layers, top, height;
    } cases[] = {
        {0, 0, 4, 16}, // no layers: the band
        {1, 1, 4, 16}, // one layer fills the band
        {3, 5, 4, 16}, // five and more are drawn as one
        {1, 2, 2, 11}, {2, 2, 13, 11}, {1, 3, 2, 7},
        {2, 3, 9, 7},  {3, 3, 16, 8}, // 22 over three: the last takes 8
        {4, 4, 17, 7},
    };
    for (const auto &c : cases) {
        int top = 0, height = 0;
        timeBarBand(4, 16, c.layer, c.layers, &top, &height);
        EXPECT_EQ(top, c.top) << c.layer << "/" << c.layers;
        EXPECT_EQ(height, c.height) << c.layer << "/" << c.layers;
    }
}

TEST(StaffLine, EmploymentsOverlapOnlyWhenOneEndsAfterTheNextBegins)
{
    const QDate rangeEnd(2026, 8, 31);
    const struct
    {
        const char *what;
        QList<StaffEmployment> latestFirst;
        bool overlap;
    } cases[] = {
        {"one employment", {{QDate(2025, 9, 1), QDate(), QDate(), 39, "E", false}}, false},
        {"ends the day before",
         {{QDate(2026, 2, 1), QDate(), QDate(), 20, "T", false},
          {QDate(2025, 9, 1), QDate(2026, 1, 31), QDate(), 39, "E", false}},
         false},
        {"ends on the very day the next begins",
         {{QDate(2026, 2, 1), QDate(), QDate(), 20, "T", false},
          {QDate(2025, 9, 1), QDate(2026, 2, 1), QDate(), 39, "E", false}},
         false},
        {"ends a day after",
         {{QDate(2026, 2, 1), QDate(), QDate(), 20, "T", false},
          {QDate(2025, 9, 1), QDate(2026, 2, 2), QDate(), 39, "E", false}},
         true},
        {"an open earlier one runs to the range end",
         {{QDate(2026, 2, 1), QDate(), QDate(), 20, "T", false},
          {QDate(2025, 9, 1), QDate(), QDate(), 39, "E", false}},
         true},
        {"an open earlier one of a staff member who left before",
         {{QDate(2026, 2, 1), QDate(), QDate(), 20, "T", false},
          {QDate(2025, 9, 1), QDate(), QDate(2026, 1, 15), 39, "E", false}},
         false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(employmentsOverlap(c.latestFirst, rangeEnd), c.overlap) << c.what;
}

TEST(StaffLine, BarsTakeKindLayerAndText)
{
    const QDate rangeEnd(2026, 8, 31);
    StaffMonthValues v;
    v.cmabquali = QStringLiteral("FA");
    // Overlapping: each on the layer of its kind.
    const QList<StaffEmployment> both = {{QDate(2026, 2, 1), QDate(), QDate(2026, 3, 31), 19.5, "T", false},
                                         {QDate(2025, 9, 1), QDate(2026, 6, 30), QDate(), 39, "G", false},
                                         {QDate(2025, 9, 1), QDate(), QDate(), 0, "E", false}}; // no hours
    const QList<StaffEmploymentBar> bars = employmentBars(both, rangeEnd, v);
    ASSERT_EQ(bars.size(), 2);
    EXPECT_EQ(bars[0].kind, QStringLiteral("A"));
    EXPECT_EQ(bars[0].layer, 2);
    EXPECT_EQ(bars[0].end, QDate(2026, 3, 31)); // an open employment ends with the leaving date
    EXPECT_EQ(bars[0].caption, QStringLiteral("19,5 Std."));
    EXPECT_EQ(bars[0].tooltip, QStringLiteral("Anstellung ab 01.02.2026 mit 19,5 Std."));
    EXPECT_EQ(bars[1].kind, QStringLiteral("E"));
    EXPECT_EQ(bars[1].layer, 1); // "E" counts as "F"
    EXPECT_EQ(bars[1].tooltip, QStringLiteral("Anstellung von 01.09.2025 bis 30.06.2026 mit 39 Std."));

    // Following each other: one layer, and a qualification without kind drawn as "W".
    const QList<StaffEmployment> after = {{QDate(2026, 1, 1), QDate(), QDate(), 10, "Q", false},
                                          {QDate(2025, 9, 1), QDate(2025, 12, 31), QDate(), 20, "T", false}};
    const QList<StaffEmploymentBar> one = employmentBars(after, rangeEnd, v);
    ASSERT_EQ(one.size(), 2);
    EXPECT_EQ(one[0].kind, QStringLiteral("W"));
    EXPECT_EQ(one[0].layer, 1);
    EXPECT_EQ(one[1].layer, 1);

    // No kinds in the year; the staff bonus keeps its own kind.
    const QList<StaffEmployment> other = {{QDate(2026, 1, 1), QDate(), QDate(), 5, "N", true},
                                          {QDate(2025, 9, 1), QDate(2025, 12, 31), QDate(), 20, "E", false}};
    const QList<StaffEmploymentBar> none =
        employmentBars(other, rangeEnd, StaffMonthValues(), [](const QString &q) {
            return q == u"E" ? QStringLiteral("Kinderpflegerin") : QString();
        });
    ASSERT_EQ(none.size(), 2);
    EXPECT_EQ(none[0].kind, QStringLiteral("B"));
    EXPECT_TRUE(none[0].tooltip.startsWith(QStringLiteral("Anstellung zum Personalbonus ab ")));
    EXPECT_EQ(none[1].kind, QStringLiteral("W"));
    EXPECT_EQ(
        none[1].tooltip,
        QStringLiteral("Sonstige Anstellung von 01.09.2025 bis 31.12.2025 mit 20 Std. als Kinderpflegerin"));
}

TEST(StaffLine, FundingStatusTextsAndKindColours)
{
    EXPECT_EQ(getfoerderinfo(QStringLiteral("FM")), QStringLiteral("Förderung (Monatsprinzip)"));
    EXPECT_EQ(getfoerderinfo(QStringLiteral("KB")), getfoerderinfo(QStringLiteral("K4")));
    EXPECT_EQ(getfoerderinfo(QStringLiteral("XX")), QString());
    EXPECT_EQ(getanstellcolor(QStringLiteral("F")), (Rgb{51, 255, 51}));
    EXPECT_EQ(getanstellcolor(QStringLiteral("W")), (Rgb{200, 220, 225}));
    const char *fez[][2] = {{"A", "F"}, {"P", "F"}, {"G", "E"}, {"O", "E"}, {"Z", "Z"},
                            {"Y", "S"}, {"T", "A"}, {"N", ""},  {"", ""}};
    for (const auto &q : fez)
        EXPECT_EQ(getAnstellFEZ(QString::fromLatin1(q[0])), QString::fromLatin1(q[1])) << q[0];
}

} // namespace
} // namespace kita
