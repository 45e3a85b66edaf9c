/*
 * Steps the year within its limits and, in analysis mode, switches the mode on the way; both
 * buttons end in setyear().
 */
#include "ui/yearstate.h"

namespace kita {

QString KitaYearState::shownMode() const
{
    return cmode == u"K" || cmode == u"V" ? cmode : QStringLiteral("B");
}

bool KitaYearState::setyear(int y)
{
    if (y < nminyear() || y > nmaxyear())
        return false;
    nyear = y;
    return true;
}

bool KitaYearState::previous()
{
    if (lanalysemode) {
        // Leaving 2014 backwards sets "V", leaving 2013 sets "B".
        if (nyear == 2013)
            cmode = QStringLiteral("B");
        else if (nyear == 2014)
            cmode = QStringLiteral("V");
    }
    return setyear(nyear - 1);
}

bool KitaYearState::next()
{
    if (lanalysemode) {
        // From 2013 only "V" goes on to "K"; a "B" stays.
        if (nyear == 2012)
            cmode = QStringLiteral("V");
        else if (nyear == 2013 && shownMode() == u"V")
            cmode = QStringLiteral("K");
    }
    return setyear(nyear + 1);
}

// With nyear 2014 in analysis mode, "K" reads "2015" and the others "2014 / 2015".
QString KitaYearState::label() const
{
    // A calendar year N + 1 is held as year N in analysis mode.
    if (shownMode() == u"K")
        return QString::number(lanalysemode ? nyear + 1 : nyear);
    return QStringLiteral("%1 / %2").arg(nyear).arg(nyear + 1);
}

} // namespace kita
