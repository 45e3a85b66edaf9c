// The half hours in which children are cared for at the same time: which slots a day's
// times occupy, and which slot is the busiest with its counters.
#include "analysis/dioeplaetze.h"

#include <gtest/gtest.h>

namespace kita::test {
namespace {

DioeSlotKind kind(int from, int to, bool integrativ = false, bool unter3 = false, int days = 5)
{
    DioeSlotKind k;
    for (int d = 0; d < days; ++d)
        k.zeiten[size_t(d)] = {from, to, 0, 0};
    k.integrativ = integrativ;
    k.unter3 = unter3;
    return k;
}

int occupied(const DioeSlotKind &k)
{
    int n = 0;
    for (int s = 1; s <= kDioeSlots; ++s)
        n += dioeslotbelegt(k, s);
    return n;
}

TEST(BusiestSlot, TheSlotsADayOccupies)
{
    const struct
    {
        int from, to, perDay;
    } cases[] = {
        {700, 1215, 11}, // 07:00 to 12:30
        {800, 800, 0},   // no time at all
        {900, 800, 0},   // ends before it begins
        {600, 1900, 26}, // the whole day
        {530, 615, 1},   // only the part from 06:00 counts
        {1845, 2000, 1}, {730, 800, 1},
    };
    for (const auto &c : cases)
        EXPECT_EQ(occupied(kind(c.from, c.to)), 5 * c.perDay) << c.from << "-" << c.to;
    // The second range of a day counts too.
    DioeSlotKind k = kind(800, 900);
    k.zeiten[0][2] = 1400;
    k.zeiten[0][3] = 1500;
    EXPECT_EQ(occupied(k), 5 * 2 + 2);
    EXPECT_TRUE(dioeslotbelegt(k, 17)) << "Monday 14:00";
    EXPECT_FALSE(dioeslotbelegt(k, 27 + 16)) << "Tuesday 14:00";
}

TEST(BusiestSlot, TheFirstSlotWithTheHighestWeightedCountGivesTheCounters)
{
    DioeSlotZaehler c;
    EXPECT_EQ(dioebusiestslot({}, c), 0);
    EXPECT_EQ(c, (DioeSlotZaehler{0, 0, 0, 0, 0}));
    EXPECT_EQ(dioebusiestslot({kind(800, 800)}, c), 0) << "no booked time";

    // One child from three, one under three, one integrative under three: weights 1 + 2 + 3.
    const QList<DioeSlotKind> three{kind(700, 1200), kind(800, 1000, false, true),
                                    kind(900, 1100, true, true)};
    EXPECT_EQ(dioebusiestslot(three, c), 7) << "Monday 09:00, the first of the equal ones";
    EXPECT_EQ(c, (DioeSlotZaehler{6, 1, 0, 2, 1}));

    // Tuesday afternoon is busier than every morning: a later slot wins only when higher.
    QList<DioeSlotKind> later{kind(700, 900), kind(700, 900)};
    DioeSlotKind tue;
    tue.zeiten[1] = {1500, 1530, 0, 0};
    tue.integrativ = true;
    later << tue;
    EXPECT_EQ(dioebusiestslot(later, c), 26 + 19);
    EXPECT_EQ(c, (DioeSlotZaehler{3, 1, 1, 0, 0}));
}

// The busiest slot taken slot by slot from the single-slot rule.
int busiestBySlot(const QList<DioeSlotKind> &kinder, DioeSlotZaehler &counters)
{
    int best = 0;
    counters = {};
    for (int s = 1; s <= kDioeSlots; ++s) {
        DioeSlotZaehler n{};
        for (const DioeSlotKind &k : kinder)
            if (dioeslotbelegt(k, s)) {
                n[0] += k.integrativ ? 3 : k.unter3 ? 2 : 1;
                ++n[k.unter3 ? 3 : 1];
                n[k.unter3 ? 4 : 2] += k.integrativ;
            }
        if (n[0] > counters[0]) {
            best = s;
            counters = n;
        }
    }
    return best;
}

// The busiest slot counts every child in exactly the slots its day occupies, whichever
// of its two ranges (or both) covers a half hour and on whichever weekday.
TEST(BusiestSlot, CountsEachChildInTheSlotsItsDayOccupies)
{
    const struct
    {
        int day;
        std::array<int, 4> zeiten;
        bool integrativ, unter3;
    } cases[] = {
        {0, {700, 900, 1400, 1600}, false, false},  // two ranges on Monday
        {0, {0, 0, 1430, 1530}, true, false},       // only a second range
        {0, {1500, 1700, 0, 0}, false, true},       // overlaps the second range above
        {4, {1830, 2000, 0, 0}, true, true},        // Friday, beyond 19:00
        {4, {1845, 1900, 500, 630}, false, true},   // Friday, before 06:00 as second range
        {2, {1000, 900, 1100, 1101}, false, false}, // a range that ends before it begins
    };
    QList<DioeSlotKind> kinder;
    for (const auto &c : cases) {
        DioeSlotKind k;
        k.zeiten[size_t(c.day)] = c.zeiten;
        k.integrativ = c.integrativ;
        k.unter3 = c.unter3;
        kinder << k;
    }
    DioeSlotZaehler want, got;
    ASSERT_EQ(busiestBySlot(kinder, want), 19) << "Monday 15:00, three children";
    // All children, and each left out in turn, so that every one decides once.
    for (int drop = -1; drop < int(kinder.size()); ++drop) {
        QList<DioeSlotKind> some = kinder;
        if (drop >= 0)
            some.removeAt(drop);
        EXPECT_EQ(dioebusiestslot(some, got), busiestBySlot(some, want)) << "without child " << drop;
        EXPECT_EQ(got, want) << "without child " << drop;
    }
}

} // namespace
} // namespace kita::test
