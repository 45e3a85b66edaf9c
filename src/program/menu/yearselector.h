#pragma once

#include <QDate>
#include <QString>

namespace kita {

// The Didi-year selector in analysis mode: a year between eight years back and four
// ahead and a mode ("K", "V" or "B"; any other shown as "B").
struct KitaYearState
{
    int nyear = 0;
    QString cmode = QStringLiteral("B");
    bool lanalysemode = true;
    QDate today;
    // The limits of the year; 0: eight years before and four after today's.
    int minyear = 0;
    int maxyear = 0;

    int nminyear() const { return minyear > 0 ? minyear : today.year() - 8; }
    int nmaxyear() const { return maxyear > 0 ? maxyear : today.year() + 4; }
    // The mode as shown: "E" and anything unknown read as "B".
    QString shownMode() const;
    // The year within the limits; false when it stayed as it was.
    bool setyear(int year);
    void setmode(const QString &mode) { cmode = mode; }
    // The year buttons: in analysis mode the mode first follows the year shown (the
    // years 2012 to 2014), then the year steps within the limits; false when it stayed.
    bool previous();
    bool next();
    // "2015 / 2016", or the following year alone in mode "K" in analysis mode.
    QString label() const;
};

// The analysis-year selector's rules: year, mode ("B" Didi year, "K" calendar year,
// "V" extended Didi year, "E" extended settlement year), the toggle's caption and state.
struct AnalyseYearState
{
    int njahr = 0;
    QString cmode;
    bool lextended = false;
    bool toggleEnabled = true;
    QString toggleCaption = QStringLiteral("Kitajahr");
    KitaYearState year;

    explicit AnalyseYearState(const QDate &today = QDate(), bool extended = false);
    // Year 0 is the previous calendar year in mode "K".
    void set(int jahr, const QString &mode);
    // Ignored unless the trimmed mode is "K", "B", "V" or "E".
    void setanalysemode(const QString &mode);
    // The toggle button: from the calendar year to the Didi year and back.
    void toggle();
    // The year selector changed the year (its buttons).
    void yearChanged(int jahr);
};

} // namespace kita
