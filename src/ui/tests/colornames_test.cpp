/*
 * Pins the number that getColorByName gives for a handful of names, the empty one included.
 */
#include "ui/colornames.h"

#include <gtest/gtest.h>

using namespace kita;

TEST(Colours, ByName)
{
    // Red takes the lowest byte, then green, then blue: ORANGE is 255 + 256 * 128 = 33023.
    auto rgb = [](int r, int g, int b) { return r + 256 * g + 65536 * b; };
    EXPECT_EQ(getColorByName("ROT"), rgb(255, 0, 0));
    EXPECT_EQ(getColorByName("GELB"), rgb(255, 255, 0));
    EXPECT_EQ(getColorByName("GRUEN"), rgb(153, 255, 153));
    EXPECT_EQ(getColorByName("PLUS"), rgb(153, 255, 153));
    EXPECT_EQ(getColorByName("MINUS"), rgb(255, 102, 102));
    EXPECT_EQ(getColorByName("ORANGE"), rgb(255, 128, 0));
    EXPECT_EQ(getColorByName("SUM"), rgb(255, 255, 204));
    EXPECT_EQ(getColorByName("LAND"), rgb(211, 255, 211));
    EXPECT_EQ(getColorByName("BLAU"), rgb(255, 255, 255));
    EXPECT_EQ(getColorByName(""), rgb(255, 255, 255));
}
