#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <optional>

namespace kita {

// Moving children to another client of the same database: a child goes with every row
// of the client tables that carries its number (guardian links, bookings, fee
// agreements, portal links, ...) and with the guardians that no child left behind
// shares. Each child moves in one transaction of its own, so a failure or a kill in
// the middle leaves it wholly in one of the two clients.

// The client that takes the children when the chosen one is a facility area: its parent,
// else the client itself; 0 when the client is unknown, nullopt when the clients cannot be read.
[[nodiscard]] std::optional<qint64> childMoveTargetClient(qint64 chosen);

// Whether fees of the child have been billed already (a fee receipt exists); such a child
// stays where it is. Nullopt when the child's vouchers cannot be read: it stays too, and is not
// told as billed.
[[nodiscard]] std::optional<bool> isChildBilled(qint64 kindnr);

// Moves the child into the client and its facility area (area 0: the client itself).
// False, with the reason in why, when the child could not be moved; then nothing changed.
// A payer whose mandate the new client cannot debit on (another creditor id) is named in
// notes: the agreement stays without a mandate.
bool moveChildToClient(qint64 kindnr, qint64 mannr, qint64 area, QString *why = nullptr,
                       QStringList *notes = nullptr);

} // namespace kita
