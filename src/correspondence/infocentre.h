#pragma once

#include <QDate>
#include <QList>
#include <QRect>
#include <QString>
#include <array>

namespace kita {

// The grid of the info centre: columns and rows for its area, how many of the nine
// widgets it shows (in priority order) and each widget's cells (x column, y row, from 1;
// width and height in cells). Widgets beyond the count keep a cell but stay hidden.
struct InfoCentreLayout
{
    int ncols = 0;
    int nrows = 0;
    int nwidgetcount = 0;
    std::array<QRect, 10> cell{}; // index 1 to 9: tasks, functions, analysis, measles,
                                  // absences, note, birthdays, clean-up, KiBiG.web
};
InfoCentreLayout infoCentreLayout(int width, int height, int colunit, int rowunit);

// A day's distance from today in words: "heute", "morgen", "gestern", "übermorgen",
// "vorgestern", "in n Tagen", "vor n Tagen".
QString daysInWords(int days);

// The days from today to the coming or past birthday; one more than 183 days away
// counts from the neighbouring year. A birthday on 29 February falls on 28 February in
// other years.
int birthdayDistance(const QDate &birth, const QDate &today);

// Whether the birthday (month and day) falls from today - days to today + days.
bool birthdayInWindow(const QDate &birth, const QDate &today, int days = 3);

// The German name of a month (1 to 12).
QString germanMonth(int month);

struct CleanupCounts;
// The text of the clean-up reminder: one line per rule with something due.
QString cleanupText(const CleanupCounts &counts);

// The KiBiG.web reminder is due on days 1 to 15 of January, April, July and October.
bool kibigWebReminderDue(const QDate &today);

} // namespace kita
