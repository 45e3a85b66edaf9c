#pragma once

#include <QString>
#include <QStringList>
#include <array>

namespace kita {

// The care plan's presence counters: person class (rows 1..10) by half-hour slot (1..26).
using Praesenzzaehler = std::array<std::array<int, 27>, 11>;

// "06:00 - 06:30" for slot 1 up to "18:30 - 19:00" for slot 26.
QString nutzungszeitlabel(int slot);

// The 26 rows of the usage-time overview: the slot label, each weighting group's count
// and weighted count, all children, the weighted sum, the specialists and supplementary
// staff present and their ratio (0 without staff), as the overview shows them.
QList<QStringList> nutzungszeitzeilen(const Praesenzzaehler &azv);

} // namespace kita
