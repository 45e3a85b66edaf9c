// The info centre's grid, birthdays around today and the quarterly reminder.

#include "correspondence/infocentre.h"

#include <gtest/gtest.h>

namespace kita {
namespace {

// Checks the pure calculations behind the info centre with fixed inputs, without a window or a
// database. The layout cases turn a pixel area and a cell size of 300 by 150 into a grid and
// widget positions; the birthday and reminder cases pass the day in as an argument, so the results
// don't depend on the clock.
TEST(InfoCentreLayout, ShowsAsManyWidgetsAsTheAreaHolds)
{
    struct Case
    {
        int width, height, cols, rows, count;
    } cases[] = {
        {450, 500, 1, 3, 2}, {900, 600, 3, 4, 9}, {200, 100, 1, 1, 1}, {650, 320, 2, 2, 4},
        {650, 620, 2, 4, 7}, {900, 320, 3, 2, 6}, {900, 460, 3, 3, 8}, {1400, 1200, 3, 4, 9},
    };
    // 650 by 620 gives 2 columns (650 / 300) and 4 rows (620 / 150). 200 by 100 still gets one
    // cell, and 1400 by 1200 stops at 3 by 4 though 4 by 8 would fit.
    for (const Case &c : cases) {
        const InfoCentreLayout l = infoCentreLayout(c.width, c.height, 300, 150);
        EXPECT_EQ(l.ncols, c.cols) << c.width << "x" << c.height;
        EXPECT_EQ(l.nrows, c.rows) << c.width << "x" << c.height;
        EXPECT_EQ(l.nwidgetcount, c.count) << c.width << "x" << c.height;
    }
}

TEST(InfoCentreLayout, ShownWidgetsFillTheGridWithoutOverlap)
{
    for (int w : {300, 600, 900})
        for (int h : {150, 300, 450, 600, 750, 900}) {
            const InfoCentreLayout l = infoCentreLayout(w, h, 300, 150);
            QList<QRect> taken;
            for (int i = 1; i <= l.nwidgetcount; ++i) {
                // A cell is a QRect in grid units counted from 1: column, row, columns spanned,
                // rows spanned. right() is inclusive, so QRect(1, 2, 2, 2) ends at column 2.
                const QRect c = l.cell[i];
                EXPECT_GE(c.left(), 1);
                EXPECT_LE(c.right(), l.ncols) << w << "x" << h << " widget " << i;
                for (const QRect &o : taken)
                    EXPECT_FALSE(o.intersects(c)) << w << "x" << h << " widget " << i;
                taken << c;
            }
        }
    // 900 by 600: the key figures over two columns and two rows, the rest around them.
    const InfoCentreLayout l = infoCentreLayout(900, 600, 300, 150);
    EXPECT_EQ(l.cell[3], QRect(1, 2, 2, 2));
    EXPECT_EQ(l.cell[5], QRect(3, 1, 1, 1));
    EXPECT_EQ(l.cell[9], QRect(3, 4, 1, 1));
}

TEST(InfoCentreBirthdays, TheWindowSpansMonthAndYearEnds)
{
    struct Case
    {
        QDate today;
        QDate birth;
        bool inWindow;
        int distance;
    } cases[] = {
        {QDate(2026, 1, 29), QDate(2019, 2, 1), true, 3},
        {QDate(2026, 1, 29), QDate(2019, 2, 2), false, 4},
        {QDate(2026, 12, 30), QDate(2018, 1, 2), true, 3},
        {QDate(2026, 1, 2), QDate(2018, 12, 30), true, -3},
        {QDate(2026, 1, 2), QDate(2018, 12, 29), false, -4},
        {QDate(2026, 3, 1), QDate(2020, 2, 29), true, -1},
        {QDate(2026, 6, 15), QDate(2020, 6, 15), true, 0},
    };
    // Positive distances lie ahead, negative ones are past, and the window takes in 3 days on
    // either side. The nearest birthday counts, even in another year: on 2 January 2026 a 30
    // December birthday is at -3. 29 February counts as the 28th in 2026, hence -1 on 1 March.
    for (const Case &c : cases) {
        EXPECT_EQ(birthdayInWindow(c.birth, c.today), c.inWindow) << c.today.toString().toStdString();
        EXPECT_EQ(birthdayDistance(c.birth, c.today), c.distance) << c.today.toString().toStdString();
    }
    EXPECT_EQ(daysInWords(0), QStringLiteral("heute"));
    EXPECT_EQ(daysInWords(2), QStringLiteral("übermorgen"));
    EXPECT_EQ(daysInWords(-2), QStringLiteral("vorgestern"));
    EXPECT_EQ(daysInWords(3), QStringLiteral("in 3 Tagen"));
    EXPECT_EQ(daysInWords(-3), QStringLiteral("vor 3 Tagen"));
}

TEST(InfoCentreReminder, KiBiGWebOnTheFirstFifteenDaysOfAQuarter)
{
    // The 15th is still inside, the 16th is not, and 3 May fails because May doesn't open a
    // quarter.
    EXPECT_TRUE(kibigWebReminderDue(QDate(2026, 4, 15)));
    EXPECT_FALSE(kibigWebReminderDue(QDate(2026, 4, 16)));
    EXPECT_TRUE(kibigWebReminderDue(QDate(2026, 1, 1)));
    EXPECT_TRUE(kibigWebReminderDue(QDate(2026, 10, 3)));
    EXPECT_FALSE(kibigWebReminderDue(QDate(2026, 5, 3)));
    EXPECT_EQ(germanMonth(4), QStringLiteral("April"));
}

} // namespace
} // namespace kita
