/*
 * Computes the twelve months of a staff member's time line and offers this to the user interface
 * as a hook. installFunding() has to run before the time line asks for values, since it is what
 * puts getmonatsdaten() behind uiHooks().
 */
#include "funding/fundinginstall.h"

#include "funding/anstellungsdaten.h"
#include "ui/hooks.h"
#include "ui/stafflinelogic.h"

namespace kita {

bool getmonatsdaten(int year, qint64 adrnr, const QString &mode, StaffMonthValues &v)
{
    v = StaffMonthValues();
    if (adrnr <= 0)
        return false;
    // Months 5 to 16 of these 16-month periods are the twelve months shown.
    boextanstellungsdaten ad;
    const bool calendar = mode == u"K";
    // For the calendar year 2024 the period asked for is that of 2023, whose month 5 is January
    // 2024.
    ad.getkitajahrpersonal(calendar ? year - 1 : year, calendar ? QStringLiteral("V") : QStringLiteral("E"),
                           adrnr);
    const int p = ad.nperscount > 0 ? 1 : 0;
    if (p > 0)
        v.cmabname = ad.apers[1][26].toString();
    else if (ad.nbonuscount > 0)
        v.cmabname = ad.abonuspers[1][2];
    bool active = false;
    for (int i = 1; i <= 12; ++i) {
        const int m = i + 4;
        auto &h = v.amonatsstunden[size_t(i)];
        if (p > 0) {
            v.amonatsstatus[size_t(i)] = ad.getmonatsstatus(p, m);
            v.amonatsquali[size_t(i)] = ad.getmonatsqualifikation(p, m);
            active |= !v.amonatsstatus[size_t(i)].isEmpty();
            h[1] = ad.getmonatsstunden(p, m);
            h[2] = ad.aperszk[1][size_t(m)];
            h[3] = ad.aperssk[1][size_t(m)];
            h[4] = ad.apersak[1][size_t(m)];
        }
        if (ad.nbonuscount > 0)
            h[5] = ad.abonusstd[1][size_t(m)];
        // Row 13 adds up each of the five columns; the letters below are taken from these totals.
        for (size_t c = 1; c <= 5; ++c)
            v.amonatsstunden[13][c] += h[c];
    }
    if (active)
        v.cmabquali += u'F';
    // Columns 2 to 5 map to these letters by c - 2. Column 1 has none: a month with a status gives
    // the F instead.
    const char kinds[] = {'Z', 'S', 'A', 'B'};
    for (size_t c = 2; c <= 5; ++c)
        if (v.amonatsstunden[13][c] > 0)
            v.cmabquali += QChar::fromLatin1(kinds[c - 2]);
    return !v.cmabquali.isEmpty();
}

void installFunding()
{
    uiHooks().staffMonthValues = [](int year, qint64 adrnr, const QString &mode, StaffMonthValues &values) {
        return getmonatsdaten(year, adrnr, mode, values);
    };
}

} // namespace kita
