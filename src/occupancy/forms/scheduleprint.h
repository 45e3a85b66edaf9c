#pragma once

#include <QString>

namespace kita {

class ScheduleControl;

// The schedule's rows with their bars as they stand, printed through the report engine's
// preview under a title and subtitle: a running number and the row's caption, then the
// date range as a band of month columns with each bar drawn to its share of the days.
void printschedule(const ScheduleControl &schedule, const QString &title, const QString &subtitle);

// The page the print shows, for the preview and for tests.
QString schedulehtml(const ScheduleControl &schedule, const QString &title, const QString &subtitle);

} // namespace kita
