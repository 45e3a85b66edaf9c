#pragma once

#include "data/connection.h"
#include "data/readoutcome.h"

#include <QString>
#include <functional>

namespace kita {
class Session;
class xdatareader;
} // namespace kita

namespace kita::detail {

// Runs a data reader query (data id, from, fields, conditions with their values, order)
// and gives its rows: Rows, None, or Failed when no session is open or the query failed
// (told by the reader unless a ReadFailuresToldByCaller stands), which is never none.
ReadOutcome readRows(const QString &dataId, const QString &from, const QString &fields, const QString &where,
                     const Params &params, const QString &order, QueryResult &rows);
// Runs a data reader the caller has prepared into a scratch cursor, copies its
// rows and drops the cursor. Rows, None or Failed as above.
ReadOutcome readRows(xdatareader &dr, QueryResult &rows);
// The open session for a read into the named cursor (default "curKB"), whose
// former rows are dropped; name gets the cursor's name. Null when no session is open.
Session *openReadCursor(const QString &cursorName, QString &name);
// Reads each child left-joined with its bookings ("kind k left join belegung b", data
// id "ki", followed by the joins given) into the named cursor (default "curKB"),
// whose former rows are dropped first; where adds the caller's joins and conditions.
// rows gets the cursor's content. Without keepCursor the rows of local tables are read
// straight into rows and no cursor is made. False when no session is open or the read failed.
bool readKindBelegung(const QString &cursorName, const QString &joins, const QString &fields,
                      const std::function<void(xdatareader &)> &where, const QString &order,
                      QueryResult &rows, bool keepCursor = true);
// Whether a table exists in the open session (any schema).
bool sessionHasTable(const QString &table, const QString &schema = QString());

} // namespace kita::detail
