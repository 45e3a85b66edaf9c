#pragma once

#include <QList>
#include <array>

namespace kita {

// The half hours of a week in which children are cared for at the same time: 130 slots,
// Monday to Friday, 26 a day from 06:00 to 19:00 (slot 1 Monday 06:00 to 06:30).
inline constexpr int kDioeSlots = 130;

// One child on the day looked at: its two time ranges of each weekday (hhmm, 0 for
// none), whether it is integrative and whether it is under three.
struct DioeSlotKind
{
    std::array<std::array<int, 4>, 5> zeiten{};
    bool integrativ = false;
    bool unter3 = false;
};

// The counters of a slot: [0] the weighted count (+1 from three years on, +2 under three,
// +3 integrative at any age), [1] children from three years on, [2] of them integrative,
// [3] children under three, [4] of them integrative.
using DioeSlotZaehler = std::array<int, 5>;

// The slots a child's day occupies: a time range overlaps the half hour (begins before
// its end, ends after its begin, and ends after it begins).
bool dioeslotbelegt(const DioeSlotKind &kind, int slot);

// The busiest slot: the first with the highest weighted count; 0 when no slot has a
// weighted count above 0. counters receives that slot's counters (zeros for none).
int dioebusiestslot(const QList<DioeSlotKind> &kinder, DioeSlotZaehler &counters);

} // namespace kita
