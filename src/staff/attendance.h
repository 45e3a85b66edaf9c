#pragma once

#include "data/connection.h"

#include <QChar>
#include <QDate>
#include <QList>
#include <QString>
#include <array>

namespace kita {

class boextkitajahr;

// The attendance marks of the children (KIJAS rows of art "A", one character per day
// of the Didi year): "T" present with a test, "E" present with a meal, "e" absent
// excused, "-" absent unexcused; "." no mark. "+" (present) is never stored: a booked
// care day up to today that carries none of the four counts as present.
bool isstoredanwesenheit(QChar c);
// Present in a list: "+", "T" or "E".
bool isanwesend(QChar c);

// A day cell after a click or a stroke of the brush value ("" without a brush): the new
// character, or c unchanged. A future day changes only between "." and "e"; today or
// earlier only among the marks, cycling "+" → "T" (test option) / "E" (meal option) /
// "e" → "-" → "+"; an empty cell never changes.
QChar nextanwesenheit(QChar c, bool future, const QString &value, bool tests, bool meals);

// One child's line of a month: one character per day, a blank where nothing can be set
// (no care day, not enrolled or not booked).
struct AnwesenheitsZeile
{
    qint64 kindnr = 0;
    QString name;     // name and first name
    qint64 idnr = 0;  // key of the child's "A" row, 0 when it has none
    QString cells;    // one per day of the month
    QString original; // the month's stored characters as read, for the store's merge
};

// The month n of the Didi year Y (1 = September) of the children booked in it.
struct AnwesenheitsMonat
{
    int nkitajahr = 0;
    int nkitamonat = 0;
    int nmaxdays = 0;
    QDate dstartdate;
    QString tagarten; // the day kind per day ("." working day, "-", "=", "*", "#", "§")
    QString ferien;   // "X" on the school-holiday days, else a blank
    QList<AnwesenheitsZeile> zeilen;
    bool isfutureday(int day) const;
};

struct AnwesenheitsFilter
{
    qint64 grunr = 0; // 0: all children
    QString merkmal;  // a characteristic's name; "" for all
    // A selection filter's condition on the child k and its booking b, compiled with its
    // values bound (compileChildBookingCondition); "" for none.
    QString auswahlwhere;
    Params auswahlparams;
};

// The children enrolled, with a standard or short-time booking (and, with a group, in the
// group) on some day of the month, by sort name, with their lines. False when none.
bool readanwesenheitsmonat(int nkitajahr, int nkitamonat, const AnwesenheitsFilter &filter,
                           AnwesenheitsMonat &out);

// Writes the marks of every line back into the month of the Didi-year strings, under the
// month's lock: each row is read again first, so that other months stay as stored, and
// only the days changed here since the month was read replace the stored ones, so that
// another workstation's marks of other days of the month survive. A child whose "A" row
// was created meanwhile elsewhere gets that row, not a second. False (with the reason in
// *error) when the lock could not be had or a row could not be written; the rows written
// before stay written.
bool storeanwesenheitsmonat(AnwesenheitsMonat &month, QString *error);

// The days of a month (1 = September) of the Didi year on which the child counts as
// present in the attendance list: booked care days up to today without an absence mark,
// and the days marked "T" or "E". For the fee and funding modules.
int countanwesenheitstage(qint64 kindnr, int nkitajahr, int nkitamonat);

// One child's attendance over a Didi year: twelve month lines of 31 cells (blank where no
// mark can be), September first.
struct JahresAnwesenheit
{
    qint64 kindnr = 0;
    QString name;
    std::array<QString, 12> monate{};
    std::array<QDate, 12> erster{};
    std::array<int, 12> tage{};
    QString tagarten; // of the whole Didi year, day 1 = 1 September
    QString ferien;
};
// False when the child has no standard or short-time booking in the year (or is not
// active); the name is filled nevertheless.
bool readjahresanwesenheit(qint64 kindnr, int nkitajahr, JahresAnwesenheit &out);

// The Didi year of a date as its first calendar year, and the month in it (1 = September).
int kitajahrvon(const QDate &d);
int kitamonatvon(const QDate &d);
// "September 2024" … "August 2025" for the months 1 to 12 of the Didi year 2024.
QString kitamonatstext(int nkitajahr, int nkitamonat);

// The JSON text of a list: "{", "\t\"data\": [", one line per row of members
// (key: value, every value a JSON string), "\t]", "}", lines ended by CR LF; one empty
// line stands between the brackets when there are no rows.
QByteArray anwesenheitjson(const QStringList &keys, const QList<QStringList> &rows);
// The code of a day kind in the JSON export of a list line: "FT", "SO", "SA", "ST", or ""
// for a working day.
QString anwesenheitjsoncode(QChar tagart);

} // namespace kita
