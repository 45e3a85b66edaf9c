#pragma once

#include <QDate>
#include <QString>

namespace kita {

// The Didi-year selector's year and mode ("K", "V" or "B"; any other shown as "B"),
// between eight years back and four ahead unless limits are set.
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
    // "2015 / 2016"; in mode "K" the year alone (in analysis mode the following one).
    QString label() const;
};

} // namespace kita
