/*
 * Keeps year, mode and toggle button of the analysis selector in step. Every change of mode ends
 * in setanalysemode, which fits the mode to the year, so njahr and year.nyear have to be set
 * before it is called.
 */
#include "ui/analyseyearstate.h"

#include "util/dates.h"

namespace kita {

AnalyseYearState::AnalyseYearState(const QDate &today, bool extended) : lextended(extended)
{
    year.today = today.isValid() ? today : QDate::currentDate();
}

void AnalyseYearState::set(int jahr, const QString &mode)
{
    QString m = mode;
    if (jahr == 0) {
        // The previous calendar year: in mode "K" the year shown is njahr + 1.
        jahr = year.today.year() - 2;
        m = QStringLiteral("K");
    }
    njahr = jahr;
    year.nyear = jahr;
    setanalysemode(m);
}

void AnalyseYearState::setanalysemode(const QString &mode)
{
    QString m = mode.trimmed().toUpper();
    if (m != u"K" && m != u"B" && m != u"V" && m != u"E")
        return;
    if (njahr > 2016 && lextended && m == u"B")
        m = QStringLiteral("E");
    // Years before 2013 know only mode "B" and lock the toggle. Mode "V" survives in 2013 alone;
    // later years turn it into "K".
    if (njahr < 2013) {
        m = QStringLiteral("B");
        toggleEnabled = false;
    } else {
        toggleEnabled = true;
        if (njahr > 2013 && m == u"V")
            m = QStringLiteral("K");
    }
    cmode = m;
    year.setmode(m);
    toggleCaption = getJahrTypLabel(m, true);
}

void AnalyseYearState::toggle()
{
    if (cmode == u"K") {
        if (njahr == 2013) {
            setanalysemode(QStringLiteral("V"));
            return;
        }
        const QDate &today = year.today;
        // Mode "K" shows njahr + 1. In October 2024 with njahr 2023, the toggle moves on to 2024,
        // the year that began in September.
        if (njahr + 1 == today.year() && today.month() > 8) {
            ++njahr;
            year.nyear = njahr;
        }
        setanalysemode(QStringLiteral("B"));
        return;
    }
    if (cmode == u"V") {
        setanalysemode(QStringLiteral("B"));
        return;
    }
    setanalysemode(QStringLiteral("K"));
}

void AnalyseYearState::yearChanged(int jahr)
{
    njahr = jahr;
    year.nyear = jahr;
    setanalysemode(year.shownMode());
    // "E" comes back where it applies: the selector shows it as "B".
}

} // namespace kita
