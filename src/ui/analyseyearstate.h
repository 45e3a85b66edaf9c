#pragma once

#include "ui/yearstate.h"

#include <QDate>
#include <QString>

namespace kita {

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
