#pragma once

#include <QDate>
#include <QString>

namespace kita {

// One calendar year at a time: public holidays by the federal state of the options
// (two of them switchable), the school holidays of each day from the definitions
// table FIXTERM, and working days. Independent of isFeiertag, which keeps its own list.
class xcal
{
public:
    // Takes the switches from the options "mariaehimmelfahrtisfeiertag" and
    // "tornhalerfriedensfestisfeiertag".
    xcal();

    int nyear = 0;
    int naschermittwoch = 0; // days from 1 January to Ash Wednesday
    int ndays = 0;
    bool lschaltjahr = false;
    QDate dyearbeg;
    QDate dyearend;
    QString cferien; // one character per day: blank or the school-holiday letter
    bool lincludeferien = true;
    bool lmariaehimmelfahrt = false;
    bool lfriedensfest = false;
    QDate dweihnachtsferienende;
    QDate dsommerferienbeginn;

    void inityear(int year);
    // The holiday's name, or "" (sets the date's year up).
    QString getfeiertag(const QDate &date);
    int getaschermittwoch(int year);
    void setferien();
    // The letter of the day in the year set up, a blank, or "" outside it.
    QString isferientag(int day) const;
    QString isferientag(const QDate &date) const;
    int gettagimjahr(int day) const;
    int gettagimjahr(const QDate &date) const;
    // The next working day after the date (Monday to Friday, no holiday; the
    // Friedensfest counts as a working day).
    QDate getnexttargettag(const QDate &date);
    // step working days forwards (> 0) or backwards (< 0); 0: the date itself when
    // it is a working day, else the next one.
    QDate getnexttargettag(const QDate &date, int step);
    bool isschaltjahr() const { return lschaltjahr; }

private:
    bool isWorkingDay(const QDate &d);
    QString state() const;
};

} // namespace kita
