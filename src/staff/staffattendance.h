#pragma once

#include "staff/attendance.h"

namespace kita {

// The staff's attendance sheet of a month: a line per staff member employed in it, "+"
// on every working day of the employment up to today, "." after, "-" on a day of an
// absence entered for them; blank on other days.
struct PersonalZeile
{
    qint64 adrnr = 0;
    QString name;
    QString cells;
};

// The month's days (its day kinds in month.tagarten) and the staff employed in it, by
// sort name; the lines are empty when nobody is.
QList<PersonalZeile> readpersonalmonat(int nkitajahr, int nkitamonat, AnwesenheitsMonat &month);

// A click or a stroke of the brush on a staff day: a future day changes only between "."
// and "e"; today or earlier "+" → "T" → "-" → "+", or takes the brush "+", "T", "-"; "e"
// stays; blank cells never change.
QChar nextpersonalanwesenheit(QChar c, bool future, const QString &value);

} // namespace kita
