#pragma once

#include <QString>

namespace kita {

class bobetreuungsplan;

// The care plan as a time-bar list through the report engine's preview: the day plan
// of weekday dow ("timelistb-h.lst") or the week plan Monday to Friday
// ("timelistb-q.lst"). cmode holds "KI" for the children and/or "PE" for the staff.
void printplan(const bobetreuungsplan &plan, int dow, const QString &cmode);
void printwochenplan(const bobetreuungsplan &plan, const QString &cmode);

class xllreport;
struct DayPeriods;
// Fields ki.c1 .. ki.c30: the half hours from 06:00 to 21:00, in color where p covers
// them, else white.
void halfhours(xllreport &ll, const DayPeriods &p, int color);

} // namespace kita
