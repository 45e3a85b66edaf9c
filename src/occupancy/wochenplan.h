#pragma once

#include <QDate>
#include <QString>

namespace kita {

// The week plan drawn on a range of dates: each weekday Monday to Friday takes seven
// date columns of two hours each from 06:00 to 20:00, and within a column the 24
// schedule hours stand for the two hours, one schedule hour per 5 minutes.
struct smwochenplanaxis
{
    QDate drefdate = QDate(2006, 1, 1);
    // The date column of time hhmm (four digits) on weekday 1..5.
    QDate transformdate(const QString &time, int weekday) const;
    // The schedule time in that column: two digits of hours followed by "00".
    static QString transformtime(const QString &time);
    // Both together as the moment on the schedule.
    QDateTime transform(int minutes, int weekday) const;
};

} // namespace kita
