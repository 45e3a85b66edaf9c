#pragma once

#include <QString>

namespace kita {

class bobetreuungsplan;

// The care plan as a time-bar list through the report engine's preview: the day plan
// of weekday dow ("timelistb-h.lst") or the week plan Monday to Friday
// ("timelistb-q.lst"). cmode holds "KI" for the children and/or "PE" for the staff.
void printplan(const bobetreuungsplan &plan, int dow, const QString &cmode);
void printwochenplan(const bobetreuungsplan &plan, const QString &cmode);

} // namespace kita
