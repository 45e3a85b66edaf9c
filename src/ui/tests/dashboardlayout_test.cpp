// The info centre's grid: columns, rows, the number of tiles shown and each tile's
// cell and span from the grid's size.

#include "ui/dashboardlayout.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace kita {
namespace {

// "row,col" of a tile's top-left cell, with "wxh" cells when it spans more than one.
QString cellOf(const DashboardLayout &l, const QRect &r, int pad)
{
    const int col = (r.x() - pad - 1) / (l.ncolwidth + pad) + 1;
    const int row = (r.y() - pad - 1) / (l.nrowheight + pad) + 1;
    const int w = (r.width() + pad) / (l.ncolwidth + pad);
    const int h = (r.height() + pad) / (l.nrowheight + pad);
    QString s = QString::number(row) + u',' + QString::number(col);
    if (w > 1 || h > 1)
        s += u' ' + QString::number(w) + u'x' + QString::number(h);
    return s;
}

TEST(DashboardLayout, PlacesTheTilesTheGridHasRoomFor)
{
    const struct
    {
        int width, height;
        int cols, rows, count;
        const char *tiles; // tiles 1 .. count, "|" between
    } cases[] = {
        {299, 149, 1, 1, 1, "1,1"},
        {300, 300, 1, 2, 2, "1,1|2,1"},
        {300, 600, 1, 4, 3, "1,1|2,1 1x2|4,1"},
        {300, 900, 1, 6, 5, "1,1|2,1 1x2|4,1|5,1|6,1"},
        {300, 5000, 1, 6, 5, "1,1|2,1 1x2|4,1|5,1|6,1"},
        {600, 149, 2, 1, 1, "1,1 2x1"},
        {600, 300, 2, 2, 3, "1,1 2x1|2,1|2,2"},
        {899, 450, 2, 3, 4, "1,1 2x1|2,1 1x2|2,2|3,2"},
        {600, 600, 2, 4, 6, "1,1 2x1|2,1 1x2|2,2|3,2|4,1|4,2"},
        {600, 750, 2, 5, 8, "1,1 2x1|2,1 2x2|4,1|4,2|5,1|5,2|6,1|6,2"},
        {600, 900, 2, 6, 10, "1,1 2x1|2,1 2x2|4,1|4,2|5,1|5,2|6,1|6,2"},
        {900, 149, 3, 1, 2, "1,1 2x1|1,3"},
        {900, 300, 3, 2, 5, "1,1 2x1|2,1|2,2|1,3|2,3"},
        {1200, 450, 3, 3, 7, "1,1 2x1|2,1 1x2|2,2|1,3|2,3|3,2|3,3"},
        {900, 600, 3, 4, 10, "1,1 2x1|2,1 2x2|2,3|1,3|3,3|4,1|4,2|4,3"},
        {900, 2000, 3, 4, 10, "1,1 2x1|2,1 2x2|2,3|1,3|3,3|4,1|4,2|4,3"}, // three columns: at most four rows
    };
    for (const auto &c : cases) {
        const DashboardLayout l = dashboardLayout(c.width, c.height, 15, 15);
        const QString at = QString::number(c.width) + u'x' + QString::number(c.height);
        EXPECT_EQ(l.ncols, c.cols) << at.toStdString();
        EXPECT_EQ(l.nrows, c.rows) << at.toStdString();
        EXPECT_EQ(l.nwidgetcount, c.count) << at.toStdString();
        QStringList tiles;
        for (int t = 1; t <= qMin(l.nwidgetcount, 8); ++t)
            tiles << cellOf(l, l.place[t], 15);
        // The 2x5 grid counts 8 shown; its eighth tile lies in row 6, beyond the grid.
        EXPECT_EQ(tiles.join(u'|'), QString::fromLatin1(c.tiles)) << at.toStdString();
    }
}

TEST(DashboardLayout, CellsAreTheSizeLeftBetweenTheGaps)
{
    const DashboardLayout l = dashboardLayout(930, 480, 15, 15);
    EXPECT_EQ(l.ncolwidth, (930 - 4 * 15) / 3);
    EXPECT_EQ(l.nrowheight, (480 - 4 * 15) / 3);
    EXPECT_EQ(l.place[1], QRect(16, 16, 2 * 290 + 15, 140));
    EXPECT_EQ(l.place[7], QRect(16 + 2 * (290 + 15), 16 + 2 * (140 + 15), 290, 140));
}

} // namespace
} // namespace kita
