// The month columns of the occupancy analysis by year mode and number of data months.
#include "analysis/belegungsanalyse.h"

#include <gtest/gtest.h>

namespace kita {
namespace {

TEST(OccupancyAnalysisMonths, EachModeShowsItsDataMonths)
{
    const struct
    {
        int datamonths;
        const char *mode;
        int first, last, columns, summary, startmonth;
    } cases[] = {
        {16, "B", 1, 12, 12, 17, 9}, // September to August
        {16, "K", 5, 16, 12, 17, 1}, // January to December of the year after
        {16, "E", 5, 16, 12, 17, 9}, // September to August inside a period from May
        {16, "V", 1, 16, 16, 17, 9}, // September to the December after
        {12, "B", 1, 12, 12, 13, 9}, {12, "K", 1, 12, 12, 13, 1},
    };
    for (const auto &c : cases) {
        const BelegungsanalyseMonate m = belegungsanalysemonate(c.datamonths, QString::fromLatin1(c.mode));
        EXPECT_EQ(m.nabrbegmon, c.first) << c.mode << c.datamonths;
        EXPECT_EQ(m.nabrendmon, c.last) << c.mode << c.datamonths;
        EXPECT_EQ(m.nmonate, c.columns) << c.mode << c.datamonths;
        EXPECT_EQ(m.nsumidx, c.summary) << c.mode << c.datamonths;
        EXPECT_EQ(m.nstartmon, c.startmonth) << c.mode << c.datamonths;
    }
}

} // namespace
} // namespace kita
