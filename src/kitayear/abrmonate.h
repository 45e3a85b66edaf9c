#pragma once

#include <QString>

namespace kita {

// The months of a settlement year that a mode evaluates, and the row of their sums, on
// any year object with nabrmonate, nabrbegmon, nabrendmon, nsummonate and nsumidx. A
// year of 16 months is evaluated whole, except in mode "B" (months 1 to 12) and in
// modes "K" and "E" (months 5 to 16); both of these sum 12 months.
template <class Year> void setabrmonate(Year &year, const QString &mode)
{
    year.nabrbegmon = 1;
    year.nabrendmon = year.nabrmonate;
    year.nsummonate = year.nabrmonate;
    year.nsumidx = year.nabrmonate + 1;
    if (year.nabrmonate > 12 && (mode == u"B" || mode == u"K" || mode == u"E")) {
        year.nsummonate = 12;
        if (mode == u"B")
            year.nabrendmon = 12;
        else
            year.nabrbegmon = 5;
    }
}

} // namespace kita
