#pragma once

#include <QChar>
#include <QDate>
#include <QString>

namespace kita {

class boextkitajahr;

// One character per day of a Didi year (character n is day n, day 1 is 1 September),
// filled period by period within a view of the year: the attendance lists lay a
// child's bookings and attendance side by side with it.
class bokitajahrstringbuilder
{
public:
    const boextkitajahr *okj = nullptr; // not owned
    QString ckjstring;
    int ndays = 365;
    QChar cfillchar = u' ';
    QDate dviewbeginn, dviewend;
    QDate dbeginn, dend;
    int nbeginntag = 0, nendtag = 0, ntage = 0;

    // Takes the Didi year (its days as ndays), the fill character (a blank when empty)
    // and a string of fill characters, then sets the view; the result of setviewperiod.
    bool initkitajahr(const boextkitajahr *okj, const QString &cfillchar = QString(),
                      const QDate &dviewbeginn = QDate(), const QDate &dviewend = QDate());
    // The whole Didi year, then the period (open at its end without an end) clipped to
    // it when valid; whether it was valid.
    bool setviewperiod(const QDate &dviewbeginn, const QDate &dviewend = QDate());
    // The current period clipped to the view; whether it holds at least one day.
    bool setperiod(const QDate &dbeginn, const QDate &dend = QDate(), bool lopenend = false);

    // The character of a day number or of a date; "" outside the year.
    QString getdaystring(int nday) const;
    QString getdatestring(const QDate &ddate) const;
    // The characters of a period (open at its end) or of a Didi month (1 is
    // September); "" when the period is not valid.
    QString getperiodstring(const QDate &dbeginn, const QDate &dend = QDate());
    QString getmonthstring(int nmonth);

    QString getstring() const { return ckjstring; }
    // Padded with the fill character or cut to ndays.
    void setstring(const QString &ckjstring);
    // The two stored halves: September to February (181 days, 182 in a year of 366)
    // and March to August (184 days).
    void setkijasstring(const QString &chj1, const QString &chj2);

    // Write a period (taken open at its end); whether it was valid.
    bool fillperiodwithchar(const QDate &dbeginn, const QDate &dend, QChar cchar);
    bool fillperiodwithstring(const QDate &dbeginn, const QDate &dend, const QString &cstring);
    // Replaces the character of day nday (1 to ndays; other numbers are ignored).
    void setdaystring(int nday, const QString &cstring);
    void reset() { okj = nullptr; }

private:
    QString fitted(const QString &text, int length) const;
    void replace(const QString &text);
};

} // namespace kita
