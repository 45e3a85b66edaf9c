/*
 * Builds the year grid in two passes: the days of the twelve months first get a style by their
 * kind, then the sorted appointments are painted over them day by day. A date outside the year has
 * row 0 and is skipped.
 */
#include "occupancy/jahresuebersicht.h"

#include "kitayear/kijas.h"
#include "util/dates.h"

#include <algorithm>

namespace kita {

int jahresuebersichtzeile(int nyear, const QDate &d)
{
    if (!d.isValid() || d < QDate(nyear, 9, 1) || d > QDate(nyear + 1, 8, 31))
        return 0;
    return d.month() >= 9 ? d.month() - 8 : d.month() + 4;
}

Jahresuebersicht jahresuebersicht(int nyear, const QList<UebersichtTermin> &termine)
{
    Jahresuebersicht out;
    for (int row = 1; row <= 12; ++row) {
        const QDate first = QDate(nyear, 9, 1).addMonths(row - 1);
        for (int day = 1; day <= first.daysInMonth(); ++day) {
            const QDate d(first.year(), first.month(), day);
            // The holiday test comes first, so a holiday on a Saturday gets 3 and not 4.
            out.stil[size_t(row)][size_t(day)] = isFeiertag(d) ? 3 : d.dayOfWeek() == 6 ? 4 : 2;
        }
    }
    const bokaltermtypes types;
    const QDate yearBegin(nyear, 9, 1), yearEnd(nyear + 1, 8, 31);
    QList<UebersichtTermin> sorted = termine;
    // With equal begin dates the greater type code is painted first, so the smaller one wins the
    // shared days.
    std::stable_sort(sorted.begin(), sorted.end(), [](const UebersichtTermin &a, const UebersichtTermin &b) {
        return a.beginn != b.beginn ? a.beginn < b.beginn : a.typ > b.typ;
    });
    for (const UebersichtTermin &t : sorted) {
        if (!t.beginn.isValid())
            continue;
        const bool oneDay = !t.ende.isValid() || t.ende == t.beginn;
        // A one-day appointment is not clipped here; outside the year the loop below drops it by
        // its row.
        const QDate from = oneDay ? t.beginn : std::max(t.beginn, yearBegin);
        const QDate to = oneDay ? t.beginn : std::min(t.ende, yearEnd);
        const int style = types.gettermtypeindex(t.typ) + 4;
        for (QDate d = from; d <= to; d = d.addDays(1)) {
            const int row = jahresuebersichtzeile(nyear, d);
            if (row == 0)
                continue;
            out.stil[size_t(row)][size_t(d.day())] = style;
            // Blank initials leave those of an earlier appointment standing.
            if (!t.initialen.trimmed().isEmpty())
                out.text[size_t(row)][size_t(d.day())] = t.initialen.trimmed();
        }
    }
    return out;
}

} // namespace kita
