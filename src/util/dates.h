#pragma once

#include "util/value.h"

#include <QDate>
#include <QString>

namespace kita {

// Dates as the program shows and stores them, the Didi year (September to August,
// care month 1 = September) and German calendar names. An empty date is a null
// QDate; "today" and "now" come from appContext(). None of these fails.

// Date text by a named format or a pattern; "" for an empty date.
// Named formats: "M4" tt.mm.jjjj, "M2" and "M" tt.mm.jj, "S4" t.m.jjjj, "S2" and
// "S" t.m.jj, "L" "5. März 2025"; an empty format is "M4".
// Pattern tokens: jjjj, jj (year), mm, m (month), tt, t (day), kw (ISO calendar
// week, two digits), WOT (weekday name), WT (its first two letters), MMM or mmm
// (month name), MMS (short month name); every other character is kept. Inserted
// names are never read as tokens again.
QString formatDate(const QDate &d, const QString &format = QStringLiteral("M4"));
QString fd4(const QDate &d); // dd.mm.yyyy
QString fd2(const QDate &d); // dd.mm.yy
// dd.mm.yyyy; dd.mm.yy when yearDigits is 2.
QString DateToC(const QDate &d, int yearDigits = 4);
// dd.mm.yyyy, ten blanks for an empty date (fixed-width lists).
QString dtolc(const QDate &d);
QString DateToSerial(const QDate &d); // yyyymmdd, "" for an empty date
QString DateToNum(const QDate &d);    // yyyymmdd, "" for an empty date
// Trimmed text of exactly 8 digits yyyymmdd; anything else or an impossible day
// gives an empty date.
QDate SerialToDate(const QString &s);

// Year-month key "YYYYMM"; "" for an empty date, a year outside 1000-3000 or a
// month outside 1-12.
QString formatJM(const QDate &d);
QString formatJM(int year, int month);
// The key of the following month; "" for a text that is no valid key.
QString nextJM(const QString &jm);
// year*100 + month of a leave date; 299912 for an open end.
int getJMAustritt(const QDate &leave);

// Care month of the date's calendar month: September 1 ... August 12; 0 when empty.
int getmonatofkitajahr(const QDate &d);
// 1 September opening / 31 August closing the Didi year that holds the date
// (today's Didi year for an empty date).
QDate getBeginnOfDivaJahr(const QDate &d = QDate());
QDate getbeginnofkitajahr(const QDate &d = QDate());
QDate getEndOfDivaJahr(const QDate &d = QDate());
QDate getendofkitajahr(const QDate &d = QDate());
// "Y/Y+1"; for a date the Didi year that holds it.
QString getDivaJahrStr(int year);
QString getDivaJahrStr(const QDate &d);
// "Y/Y+1" for the year modes "V", "E" and "B", else "Y".
QString getJahrStr(int year, const QString &mode);
// "Kalenderjahr" (K), "Verlängertes Kitajahr" or "verl. Kitajahr" (V), else "Kitajahr".
QString getJahrTypLabel(const QString &mode, bool shortLabel = false);
// Label and year text joined by one blank. The label is fixLabel when it is a
// text ("" leaves it out), else the short type label; mode "K" with abrMode
// counts the following year.
QString getJahrCaption(int year, const QString &mode, const Value &fixLabel = Value(), bool abrMode = false);

QDate DateFirstDayOfMonth(const QDate &d);
QDate DateLastDayOfMonth(const QDate &d);
// Days of the date's month; a number is a month of the current year; 0 otherwise.
int DateMonthDays(const Value &dateOrMonth);
int DayOfYear(const QDate &d); // 1 January = 1; 0 when empty
bool DateIsSchaltjahr(int year);
bool isBeginnOfYear(const QDate &d); // a set 1 January
bool isEndOfYear(const QDate &d);    // a set 31 December
int dayofweek(const QDate &d);       // Sunday = 1 ... Saturday = 7; 0 when empty
// The date itself or the latest earlier date with that weekday (Sunday = 1).
QDate DatePrevWotag(const QDate &d, int weekday);
// Serial day number of the day-view control: 1 January 1900 + n - 2.
QDate longtodate(qint64 n);

// The year, month and day of a date as QDate::getDate gives them (0 for an invalid date):
// the ages and month ends of every child's month take dates apart, and QDate does it
// through its calendar's general path.
void dateParts(const QDate &d, int *year, int *month, int *day);
// Moved by whole years / months; a missing day becomes the month's last day;
// an empty date stays empty.
QDate addYears(const QDate &d, int years);
QDate addMonths(const QDate &d, int months);
// Whole years from begin to end (difference of the years); with age a year is
// complete on the anniversary. 0 when a date is empty or the result would be negative.
int diffyears(const QDate &begin, const QDate &end, bool age = false);
// Completed years on ref (today when ref is empty); the birthday completes the
// year. 0 / "" without a birth date; getAlterStr pads on the left to len.
int getAlter(const QDate &birth, const QDate &ref = QDate());
QString getAlterStr(const QDate &birth, const QDate &ref = QDate(), int len = 0);

// first when d is empty (also 01.01.0001) or earlier, else d.
QDate getFirstBeginn(const QDate &d, const QDate &first);
// last when d is empty (open) or later, else d; an empty last bounds nothing.
QDate getLastEnd(const QDate &d, const QDate &last);
// ref clamped into [begin, end]: empty or earlier -> begin, later -> end (an
// empty end bounds nothing).
QDate getDateInZeitraum(const QDate &ref, const QDate &begin, const QDate &end);
// Range set and not reversed, von set and not after rangeBis, bis empty or not
// before rangeVon.
bool inDateRange(const QDate &rangeVon, const QDate &rangeBis, const QDate &von, const QDate &bis);

// "von v bis b", "ab v" ("am v" with begIsEnd), "bis b" or "".
QString formatZeitraum(const QDate &von, const QDate &bis, const QString &format = QStringLiteral("M4"),
                       bool begIsEnd = false);
// v for an open end, else "v bis b" (dd.mm.yyyy).
QString formatZeitraumExt(const QDate &von, const QDate &bis);
// only von: "l1 v"; both: "l2 v l3 b"; only bis: "l3 b"; trimmed.
QString formatBeginnOrZeitraum(const QDate &von, const QDate &bis, const QString &l1, const QString &l2,
                               const QString &l3, const QString &format = QStringLiteral("M4"));

QString cnmonat(int month);            // "Januar" ... "Dezember", "" otherwise
QString cnmonth(int month);            // the same names
QString DateShortMonthName(int month); // "Jan." ... "Dez.", "" otherwise
QString cndow(int weekday);            // Monday = 1 "Montag" ... 7 "Sonntag", "" otherwise

// Days from 1 January to Ash Wednesday (46 days before Gregorian Easter Sunday),
// i.e. its day of the year less one.
int DateAschermittwoch(int year);
// The program's general holiday test: every Sunday, the fixed days, 15 August
// with the option "mariaehimmelfahrtisfeiertag", 31 October 2017 and the movable
// feasts. Independent of the federal state and of the Didi year's own calendar.
bool isFeiertag(const QDate &d);

// Distance of d from ref in words ("heute", "morgen", "in 5 Tagen" ...), padded
// to 14 characters; 14 blanks when a date is empty.
QString dateAbstandToStr(const QDate &d, const QDate &ref);
// The same for the next or last anniversary of d near ref (within 183 days).
QString dateAbstandGeburtstagToStr(const QDate &d, const QDate &ref);

QString getTimeStamp();                                  // yyyymmddhhmm of now
QString getTimeStampStr(const QString &sep = QString()); // yyyymmdd + sep + hhmmss
QString getDMTStr();                                     // yyyymmdd-hhmmss

// A date the MS SQL Server can store (only called for dates before 1900 or after
// 2099): years 200-298 + 1800, after 2099 -> 2099, below 100 -> 20yy (< 25) or
// 19yy; every other year gives the empty date.
QDate correctDate(const QDate &d);

} // namespace kita
