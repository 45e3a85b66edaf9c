#pragma once

#include <QString>
#include <array>

namespace kita {

// The mode the analysis period selector takes for a year: before 2013 only the Didi year,
// after 2013 the extended year shows as the calendar year; empty is the Didi year.
QString analyseperiodmode(int year, const QString &mode);

// The text of a day of the shortfall-days calendar by view mode from the day's figures of
// the staff data (columns 3/4 missing hours for the key and the quota, 6/7 spare hours):
// 1 none, 2/3 the missing hours rounded up, 4/5 "+" and the spare hours cut; empty for 0.
QString fehlzeitentext(int mode, const std::array<double, 8> &afz);

} // namespace kita
