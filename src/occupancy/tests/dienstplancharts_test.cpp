// The plotted values of the care plan's presence charts for slots made to show each rule.
#include "occupancy/dienstplancharts.h"

#include <gtest/gtest.h>

namespace kita::test {
namespace {

TEST(PresenceCharts, EachSlotWeighsItsChildrenAndDividesByItsStaff)
{
    std::array<std::array<int, 27>, 11> azv{};
    const auto slot = [&azv](int s, std::initializer_list<int> rows) {
        int r = 1;
        for (int v : rows)
            azv[size_t(r++)][size_t(s)] = v;
    };
    //     regular, school, migration, under 3, disabled, all, specialists, supplementary
    slot(1, {10, 0, 0, 0, 0, 10, 0, 0}); // children without staff
    slot(2, {0, 0, 0, 0, 1, 1, 1, 0});   // one disabled child: 4.5, surcharge 3.5
    slot(3, {0, 0, 0, 0, 0, 0, 2, 1});   // staff without children
    slot(4, {20, 1, 0, 0, 0, 21, 1, 1}); // 21.2 weighted children
    slot(5, {22, 0, 0, 0, 0, 22, 2, 0}); // exactly two members of staff required
    const struct
    {
        int slot;
        double count, surcharge, staff1, staff2, ratio, required, ratioRequired;
    } cases[] = {
        {1, 10, 0, 0, 0, 0, 1, 10},        {2, 1, 3.5, 1, 0, 4.5, 1, 4.5}, {3, 0, 0, 2, 1, 0, 0, 0},
        {4, 21, 0.2, 1, 1, 10.6, 2, 10.6}, {5, 22, 0, 2, 0, 11, 2, 11},
    };
    const DienstplanChartWerte present = dienstplanchartwerte(azv, 11, false, false);
    const DienstplanChartWerte required = dienstplanchartwerte(azv, 11, false, true);
    ASSERT_EQ(present.anstellungsschluessel.size(), 26);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.slot);
        const int i = c.slot - 1;
        EXPECT_DOUBLE_EQ(present.kinder[0][i], c.count);
        EXPECT_DOUBLE_EQ(present.kinder[1][i], c.surcharge);
        EXPECT_DOUBLE_EQ(present.personal[0][i], c.staff1);
        EXPECT_DOUBLE_EQ(present.personal[1][i], c.staff2);
        EXPECT_DOUBLE_EQ(present.anstellungsschluessel[i], c.ratio);
        EXPECT_DOUBLE_EQ(required.personal[0][i], c.required);
        EXPECT_DOUBLE_EQ(required.personal[1][i], 0);
        EXPECT_DOUBLE_EQ(required.anstellungsschluessel[i], c.ratioRequired);
        EXPECT_LE(required.anstellungsschluessel[i], 11);
    }
    const DienstplanChartWerte byClass = dienstplanchartwerte(azv, 11, true, false);
    ASSERT_EQ(byClass.kinder.size(), 5);
    EXPECT_DOUBLE_EQ(byClass.kinder[1][3], 1.2);
    EXPECT_DOUBLE_EQ(byClass.kinder[4][1], 4.5);
}

} // namespace
} // namespace kita::test
