// The usage-time overview's rows from the care plan's presence counters.
#include "occupancy/nutzungszeiten.h"

#include <gtest/gtest.h>

namespace kita {
namespace {

// Columns: label, Regel, F 1.0, Schulk., F 1.2, Migr., F 1.3, unter 3, F 2.0, Behind., F 4.5,
// Gesamt, gew., ArbZ, AS.
enum { kRegel = 1, kSchul = 3, kMigr = 5, kU3 = 7, kBeh = 9, kGesamt = 11, kGew = 12, kArbZ = 13, kAS = 14 };

TEST(Nutzungszeiten, AlwaysTwentySixHalfHoursFromSixToSeven)
{
    const QList<QStringList> rows = nutzungszeitzeilen(Praesenzzaehler{});
    ASSERT_EQ(rows.size(), 26);
    EXPECT_EQ(rows[0][0], QStringLiteral("06:00 - 06:30"));
    EXPECT_EQ(rows[1][0], QStringLiteral("06:30 - 07:00"));
    EXPECT_EQ(rows[13][0], QStringLiteral("12:30 - 13:00"));
    EXPECT_EQ(rows[25][0], QStringLiteral("18:30 - 19:00"));
    for (const QStringList &r : rows) {
        ASSERT_EQ(r.size(), 15);
        EXPECT_EQ(r.mid(1), QStringList(14, QStringLiteral("0")));
    }
}

TEST(Nutzungszeiten, WeightsChildrenAndDividesByTheCountedStaff)
{
    const struct
    {
        const char *name;
        std::initializer_list<std::pair<int, int>> counters; // counter row, count
        int column;
        const char *expected;
    } cases[] = {
        // Three regular and one integrative child with two specialists.
        {"integrative weight", {{1, 3}, {5, 1}, {6, 4}, {7, 2}}, kBeh + 1, "4,5"},
        {"weighted sum", {{1, 3}, {5, 1}, {6, 4}, {7, 2}}, kGew, "7,5"},
        {"staff", {{1, 3}, {5, 1}, {6, 4}, {7, 2}}, kArbZ, "2"},
        {"ratio", {{1, 3}, {5, 1}, {6, 4}, {7, 2}}, kAS, "3,75"},
        {"all children as counted", {{1, 3}, {5, 1}, {6, 4}, {7, 2}}, kGesamt, "4"},
        // A product is shown unrounded, the ratio with two decimals.
        {"school weight", {{2, 3}}, kSchul + 1, "3,6"},
        {"migration weight", {{3, 4}}, kMigr + 1, "5,2"},
        {"under-three weight", {{4, 2}}, kU3 + 1, "4"},
        {"ratio rounded", {{1, 11}, {7, 2}, {8, 1}}, kAS, "3,67"},
        {"supplementary staff count", {{1, 11}, {7, 2}, {8, 1}}, kArbZ, "3"},
        // Additional and other staff do not carry the ratio.
        {"additional staff only", {{1, 5}, {9, 2}, {10, 1}}, kArbZ, "0"},
        {"no staff, no ratio", {{1, 5}, {9, 2}}, kAS, "0"},
        {"regular count", {{1, 5}}, kRegel, "5"},
    };
    for (const auto &c : cases) {
        Praesenzzaehler azv{};
        for (const auto &[row, count] : c.counters)
            azv[size_t(row)][7] = count;
        const QList<QStringList> rows = nutzungszeitzeilen(azv);
        EXPECT_EQ(rows[6][c.column], QString::fromLatin1(c.expected)) << c.name;
        // Only slot 7 holds anything.
        EXPECT_EQ(rows[5][c.column], QStringLiteral("0")) << c.name;
        EXPECT_EQ(rows[7][c.column], QStringLiteral("0")) << c.name;
    }
}

} // namespace
} // namespace kita
