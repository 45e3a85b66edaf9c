#pragma once

#include <QDate>

namespace kita {

// Makes the active client's dated data begin at a date: a period that ended before it
// is deleted, one that began before it and runs on begins at it. clearBuchungen does
// it for the fee agreements with their monthly vouchers, bookings, contracts, meal
// bookings and group assignments; clearAnstellungen for employments, appointments,
// group leads and functions. Each asks first, writes a backup set, works in one
// transaction and lists what it did; false when nothing was changed.
bool clearBuchungen(const QDate &dDate);
bool clearAnstellungen(const QDate &dDate);

} // namespace kita
