#pragma once

namespace kita {

// Move the dates of the active client's data by one whole year, forward or back, so
// that a test or demo client keeps its shape against the calendar: every stored date of
// the listed fields that is not empty (a 29 February moved into a year without one
// becomes the 28th) and every year number that is not 0. Each asks first, writes a
// backup set, works in one transaction and lists each field in its protocol.
bool datumpluseinJahr();
bool datumkindpluseinJahr();
bool datumminuseinJahr();
// Only the staff's dates: addresses, employments, group leads, staff and appointments.
bool datummabminuseinJahr();

} // namespace kita
