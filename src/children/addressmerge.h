#pragma once

#include "data/catalogue.h"
#include "data/record.h"

#include <QList>
#include <QString>

namespace kita {

// Addresses as other records see them: which columns hold an address number, what
// still points to an address, and the joining of two addresses into one. All of
// it works on the active client, on local tables or on the SQL server.

// The columns of the client tables that hold an address number (the catalogue's
// references to ADRESSEN).
QList<ReferenceDef> addressReferences();

// The number of rows of the active client that point to the address through one
// of those columns (an address naming itself as its employer does not count); -1
// when they could not be counted.
qint64 addressReferenceCount(qint64 adrnr);
// True when something still points to the address, or when that could not be
// found out: an address is never deleted on a guess.
bool hasreferences(qint64 adrnr);

// Moves every reference to the dropped address onto the surviving one and deletes
// the dropped address, all in one transaction with the change-log entries: a
// failure anywhere leaves both addresses and every reference as they were. When
// both addresses are guardians of one child, the dropped address's link goes; a
// pair of staff records is refused, since a staff record belongs to exactly one
// address. False with the reason in *error.
bool mergeAddresses(qint64 survivor, qint64 dropped, QString *error = nullptr);

// The record a merge keeps: the surviving record, with its empty fields filled from
// the other one when fillGaps is set (the bank account as a whole when the
// survivor has no IBAN, its gaps only when both IBANs agree), and the role flags,
// the mandate and the parent-app link joined in any case.
Record mergedaddress(const Record &survivor, const Record &other, bool fillGaps);

// Carries out the answer of the removal dialog for an address: "" nothing, "D"
// delete (only when nothing points to it any more), "A#" + date + "#" + reason
// mark it as dropped. False when nothing was changed for a "D" or "A#" answer;
// the reason goes to *error.
bool applyaddressremoval(qint64 adrnr, const QString &answer, QString *error = nullptr);

} // namespace kita
