/*
 * Computes a tile grid from the available size alone, without touching a widget. It first fixes
 * the number of columns and rows and the cell size, then assigns tiles to cells by grid shape,
 * turns the cells into rectangles and finally stretches the first two tiles.
 */
#include "ui/dashboardlayout.h"

#include <algorithm>

namespace kita {

DashboardLayout dashboardLayout(int width, int height, int colpadding, int rowpadding, int colunit,
                                int rowunit)
{
    DashboardLayout l;
    l.ncols = std::clamp(width / std::max(colunit, 1), 1, 3);
    l.nrows = std::clamp(height / std::max(rowunit, 1), 1, l.ncols == 3 ? 4 : 6);
    // There is one gap more than there are columns: width 1000 with gap 10 and three columns gives
    // (1000 - 40) / 3 = 320. The remainder is dropped.
    l.ncolwidth = (width - (l.ncols + 1) * colpadding) / l.ncols;
    l.nrowheight = (height - (l.nrows + 1) * rowpadding) / l.nrows;
    l.nwidgetcount = l.ncols * l.nrows - (l.ncols > 1 ? 1 : 0) - (l.nrows > 2 ? 1 : 0);

    const auto colX = [&](int k) { return colpadding + 1 + (k - 1) * (l.ncolwidth + colpadding); };
    const auto rowY = [&](int k) { return rowpadding + 1 + (k - 1) * (l.nrowheight + rowpadding); };
    std::array<QPoint, 9> cell{}; // (row, column) of each tile
    // x() holds the column and y() the row, as colX and rowY expect below. A later call for the
    // same tile replaces an earlier one.
    const auto at = [&](int tile, int row, int col) { cell[tile] = QPoint(col, row); };
    // Tiles the rules below do not name stay in the first cell, as they are made.
    for (int t = 1; t <= 8; ++t)
        at(t, 1, 1);
    at(1, 1, 1);
    at(2, 2, 1);
    if (l.ncols == 1) {
        at(3, 4, 1);
        at(4, 5, 1);
        at(5, 6, 1);
    } else {
        at(3, 2, 2);
        if (l.ncols == 2 && l.nrows > 4) {
            at(3, 4, 1);
            at(4, 4, 2);
            at(5, 5, 1);
            at(6, 5, 2);
            at(7, 6, 1);
            at(8, 6, 2);
        } else if (l.ncols == 2) {
            at(4, 3, 2);
            if (l.nrows == 4) {
                at(5, 4, 1);
                at(6, 4, 2);
            }
        } else if (l.nrows == 1) {
            at(2, 1, 3);
        } else if (l.nrows == 4) {
            at(4, 1, 3);
            at(3, 2, 3);
            at(5, 3, 3);
            at(6, 4, 1);
            at(7, 4, 2);
            at(8, 4, 3);
        } else {
            at(4, 1, 3);
            at(5, 2, 3);
            at(6, 3, 2);
            at(7, 3, 3);
        }
    }
    for (int t = 1; t <= 8; ++t) {
        // Rows and columns beyond the grid go on in the same steps.
        l.place[t] = QRect(colX(cell[t].x()), rowY(cell[t].y()), l.ncolwidth, l.nrowheight);
    }
    // Stretching must follow the loop, which sets single-cell sizes. A double tile also covers the
    // gap between its cells: 2 * 320 + 10 = 650.
    if (l.ncols > 1)
        l.place[1].setWidth(2 * l.ncolwidth + colpadding);
    if (l.nrows > 2) {
        l.place[2].setHeight(2 * l.nrowheight + rowpadding);
        if ((l.ncols == 3 && l.nrows > 3) || (l.ncols == 2 && l.nrows > 4))
            l.place[2].setWidth(2 * l.ncolwidth + colpadding);
    }
    return l;
}

} // namespace kita
