/*
 * Turns dates into pixels on a line of nlinewidth pixels. setdaterange() comes first, since the
 * other methods read the range it stores; setobjectposition() cuts a period to that range and lets
 * getposition() and getwidth() convert the day counts.
 */
#include "ui/timelinescale.h"

#include <cmath>

namespace kita {

void TimeLineScale::setdaterange(const QDate &begin, const QDate &end, int width)
{
    dbegdate = begin;
    denddate = end;
    // Both ends count: 1 to 31 January is 30 + 1 = 31 days.
    ndays = begin.isValid() && end.isValid() ? int(begin.daysTo(end)) + 1 : 366;
    nlinewidth = width;
}

int TimeLineScale::getposition(int day) const
{
    // Multiplied in 64 bits, so a long range on a wide line cannot overflow an int.
    return ndays > 0 ? int(qint64(day) * nlinewidth / ndays) : 0;
}

int TimeLineScale::getwidth(int days) const
{
    return ndays > 0 ? int(std::lround(double(days) * nlinewidth / ndays)) : 0;
}

bool TimeLineScale::setobjectposition(const QDate &begin, const QDate &end, int *left, int *width) const
{
    *left = 0;
    *width = 0;
    if (!begin.isValid() && !end.isValid())
        return false;
    // An empty end is earlier than any date, so an open period is refused here.
    if (begin.isValid() && (!end.isValid() || begin > end))
        return false;
    if (begin.isValid() && begin > denddate)
        return false;
    const QDate from = !begin.isValid() || begin < dbegdate ? dbegdate : begin;
    // A period that ended before the range now has from after to and is refused below.
    const QDate to = end > denddate ? denddate : end;
    if (from > to)
        return false;
    *left = getposition(int(dbegdate.daysTo(from)) + 1);
    *width = getwidth(int(from.daysTo(to)) + 1);
    return true;
}

void timeBarBand(int top, int height, int layer, int layers, int *barTop, int *barHeight)
{
    if (layer < 1 || layers < 2 || layers > 4) {
        *barTop = top;
        *barHeight = height;
        return;
    }
    top -= 2;
    height += 6;
    // With height 20 and 3 layers the band is 26 high: slices of 8, 8 and 10.
    const int slice = height / layers;
    const int n = qMin(layer, layers);
    *barTop = top + slice * (n - 1);
    *barHeight = n == layers ? height - slice * (layers - 1) : slice;
}

} // namespace kita
