#pragma once

#include "data/connection.h"
#include "util/namekey.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace kita {

class bokind;

// The names are compared by importNameKey (util/namekey.h).

// The keys (field key, ordered by it) of the rows of from that where and params narrow to
// (none: all) and whose fields hold, by importNameKey, the values (one a field). Empty when
// none; nullopt, not yet told, when the rows cannot be read: the row that looked tells it, so
// that no failed read is taken for a record to make anew.
[[nodiscard]] std::optional<QList<qint64>>
keysByNames(const QString &dataId, const QString &from, const QString &key, const QStringList &fields,
            const QStringList &values, const QString &where = QString(), const Params &params = {});

// The next free child id (bokind::nextkindid); nullopt, not yet told, when the children cannot
// be read: the row or run that asked tells it, and gives no id that may be another child's.
[[nodiscard]] std::optional<qint64> nextChildId(bokind &kind);
// Gives the new child of kind the next id, as a child taken in by hand gets, and none that a
// later row names for its own: counted when the run counts them (> 0), else the next free one,
// at least least. False, the reason in why, when the children cannot be read.
[[nodiscard]] bool giveNextChildId(bokind &kind, qint64 counted, qint64 least, QString &why);

// The client's standard fee schema, 0 when none; nullopt, not yet told, when the schemas cannot
// be read: the run then writes no agreement, as none may stand without its schema, and tells
// schemasUnread() once.
[[nodiscard]] std::optional<qint64> standardSchema();
QString schemasUnread();

// Within a run that installed its people (importpeople.h), the look-ups below answer from
// them instead of reading the store.

// Within a run that did not, a look-up whose rows cannot be read gives nullopt, not yet told:
// the row that looked tells it, and nothing is made anew for it.

// The guardian address (marked as such) of a person an earlier row or run made: the same
// name and first name by their keys, with the same street and postcode or, given an IBAN,
// the same account; 0 when none.
[[nodiscard]] std::optional<qint64> knownGuardian(const QString &name, const QString &vorname,
                                                  const QString &street, const QString &plz,
                                                  const QString &iban);

// How an import without a number of the child finds, on a second run, the child an earlier
// run made: by its names and its guardian, whose address carries the list's debtor or
// finance address number.
struct ChildOfDebtor
{
    qint64 kindnr = 0;
    qint64 adrnr = 0;
};
// The first child of the client with those names (compared by their keys) that has a
// guardian link to an address whose external address number is extadrnr; zeros when none.
[[nodiscard]] std::optional<ChildOfDebtor> childOfDebtor(const QString &name, const QString &vorname,
                                                         qint64 extadrnr);
// The first address (by key) whose name, first name and street have the keys of those; 0
// when none.
[[nodiscard]] std::optional<qint64> addressByNames(const QString &name, const QString &vorname,
                                                   const QString &street);
// The first address linked to the child whose names have the keys of those; 0 when none.
[[nodiscard]] std::optional<qint64> linkedAddressOf(qint64 kindnr, const QString &name,
                                                    const QString &vorname);
// Whether the child has a guardian link to the address.
[[nodiscard]] std::optional<bool> hasGuardianLink(qint64 kindnr, qint64 adrnr);

// The reason a row is refused with when a look-up above gave nullopt.
QString storedPeopleUnread();

} // namespace kita
