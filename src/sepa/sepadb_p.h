#pragma once

#include "data/connection.h"

#include <QString>

namespace kita::detail {

// Rows of one client table through the data reader (client filter included); the
// condition and order in the local expression language with "?" for the values.
// False when no session is open or the query failed.
bool sepaRows(const QString &dataId, const QString &fields, const QString &where, const Params &params,
              const QString &order, QueryResult &rows);
// The connection of the current session; null when none is open.
Connection *sepaConnection();

} // namespace kita::detail
