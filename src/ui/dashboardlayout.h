#pragma once

#include <QRect>
#include <array>

namespace kita {

// The grid of the info centre's tiles computed from its size: 1 to 3 columns of at
// least 300 and 1 to 6 rows of at least 150 (4 with three columns), the first tile two
// columns wide, the second two rows high (and two wide in the larger grids). All
// sizes in scaled pixels; pass the scaled 300, 150 and gap.
struct DashboardLayout
{
    int ncols = 0;
    int nrows = 0;
    int ncolwidth = 0;
    int nrowheight = 0;
    int nwidgetcount = 0;
    // Places of widget1 to widget8 (index 1 to 8), relative to the grid; a tile above
    // nwidgetcount keeps its place, the caller moves it out of sight.
    std::array<QRect, 9> place{};
};

DashboardLayout dashboardLayout(int width, int height, int colpadding, int rowpadding, int colunit = 300,
                                int rowunit = 150);

} // namespace kita
