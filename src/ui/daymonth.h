#pragma once

#include <QString>

namespace kita {

// A day and a month typed as "5.7", "24.12" or without a point "2412" (day the first two
// characters) or "312" (day the first character); day 1 to 31 and month 1 to 12 make a
// valid pair, whatever the month's real length. On false day and month hold what was read
// (0 where nothing was).
bool parseDayMonth(const QString &entry, int *day, int *month);

} // namespace kita
