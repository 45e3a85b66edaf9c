#pragma once

#include <QString>

namespace kita {

// How an import without a number of the child finds, on a second run, the child an earlier
// run made: by its names and its guardian, whose address carries the list's debtor or
// finance address number.
struct ChildOfDebtor
{
    qint64 kindnr = 0;
    qint64 adrnr = 0;
};
// The first child of the client with those names (compared trimmed) that has a guardian
// link to an address whose external address number is extadrnr; zeros when none.
ChildOfDebtor childOfDebtor(const QString &name, const QString &vorname, qint64 extadrnr);
// Whether the child has a guardian link to the address.
bool hasGuardianLink(qint64 kindnr, qint64 adrnr);

} // namespace kita
