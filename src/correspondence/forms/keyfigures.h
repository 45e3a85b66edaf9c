#pragma once

class QWidget;

namespace kita {

class xctgrid;

// The compact monthly analysis of a calendar year: the Didi-year data of the year before
// in calendar-year mode, without holiday and short-time bookings, one row per month of
// `year` and the sum rows, columns "Kinder", "FKQ", "AS", "Förderung", "integ.",
// "%>3 Std", "BuStd", "BuStdGew", "ArbStd", "ArbStdFK", "MindStdFK", "FK +/-". The grid
// is filled only when the facility has children in these data; returns whether it has.
bool fillCompactAnalysis(xctgrid &grid, int year);

} // namespace kita
