#pragma once

#include <QDate>
#include <QString>

namespace kita {

// Upkeep runs over the main clients of the active client group, each client made
// active in turn and the one active before made active again at the end.

// The data-protection clean-up of every client: children who left long ago, cancelled
// children (and waiting ones where the client's option says so) and staff who left long
// ago, each client backed up before its first deletion; one delete log for all of them.
// The sensitive fields of children who left a year ago are not emptied here.
bool cleanAllData();

// Holiday bookings of 27 to 31 October 2025 that belong to 3 to 7 November 2025 move
// there when that week is free; otherwise they are only reported, or removed with
// removeAll. Each client with changes is asked for, backed up and listed.
bool repairFerienbuchungen2025(bool removeAll);

// The fee amounts that end on oldEnd go on in new amount sets from newBegin, in every
// main client of the installation; filter (upper case, "*" any text, "?" one character)
// chooses the fee types by name, an empty one takes all. A fee type that has a set
// beginning on newBegin already is passed over, so that a second run adds nothing.
bool createNewBartBetrSets(const QDate &oldEnd, const QDate &newBegin, const QString &filter);

// One welfare organisation's conversion of the active client: bookings without a
// booking-time category get the time class and the category (up to 12) of their week
// times; a child's empty contract date takes its admission date, an admission date
// after its first booking's start takes that start, and a registration date after the
// admission date takes the admission date. Asked, backed up and listed.
bool updateSelvaroM();
// The same for every client of the active group; the end report counts the clients.
bool updateAllSelvaroM();

} // namespace kita
