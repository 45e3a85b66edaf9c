/*
 * Tells the banking days of euro direct debits from other days and checks a wished collection date
 * against them. The day test rejects weekends and fixed holidays first and works out Easter only
 * for what remains; the search for the next day repeats that test, and the date check builds its
 * German message from both.
 */
#include "sepa/targetdays.h"

namespace kita {

namespace {

// Gregorian Easter Sunday (anonymous Gregorian algorithm).
QDate easterSunday(int year)
{
    // For 2025 h is 23, l is 6 and m is 0; the sum 143 then gives month 4 and day 20, so 20 April.
    const int a = year % 19, b = year / 100, c = year % 100, d = b / 4, e = b % 4;
    const int f = (b + 8) / 25, g = (b - f + 1) / 3, h = (19 * a + b - d - g + 15) % 30;
    const int i = c / 4, k = c % 4, l = (32 + 2 * e + 2 * i - h - k) % 7;
    const int m = (a + 11 * h + 22 * l) / 451;
    const int month = (h + l - 7 * m + 114) / 31, day = (h + l - 7 * m + 114) % 31 + 1;
    return QDate(year, month, day);
}

QString dated(const QDate &d)
{
    return d.toString(QStringLiteral("dd.MM.yyyy"));
}

} // namespace

bool istargettag(const QDate &d)
{
    if (!d.isValid() || d.dayOfWeek() > 5)
        return false;
    const int m = d.month(), day = d.day();
    if ((m == 1 && day == 1) || (m == 5 && day == 1) || (m == 12 && (day == 25 || day == 26)))
        return false;
    const QDate easter = easterSunday(d.year());
    return d != easter.addDays(-2) && d != easter.addDays(1);
}

QDate nexttargettag(const QDate &d)
{
    // An invalid date never passes the day test and stays invalid when days are added, so without
    // this return the loop below would not end.
    if (!d.isValid())
        return d;
    QDate out = d;
    // Thursday, 25 December 2025 moves past Friday's holiday and the weekend to Monday, 29
    // December.
    while (!istargettag(out))
        out = out.addDays(1);
    return out;
}

QString checkcollectiondate(const QDate &date, const QDate &dueDate)
{
    if (!date.isValid())
        return QString();
    if (dueDate.isValid() && date < dueDate)
        return QStringLiteral("Der %1 liegt vor dem angekündigten Fälligkeitstag %2: die Lastschriften "
                              "dürfen nicht vor ihm eingezogen werden.")
            .arg(dated(date), dated(dueDate));
    if (!istargettag(date))
        return QStringLiteral("Am %1 werden keine Lastschriften ausgeführt (Wochenende oder Feiertag des "
                              "Zahlungsverkehrs); die Bank zieht sie erst am %2 ein.")
            .arg(dated(date), dated(nexttargettag(date)));
    return QString();
}

} // namespace kita
