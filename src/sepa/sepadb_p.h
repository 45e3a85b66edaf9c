#pragma once

#include "data/connection.h"

#include <QChar>
#include <QString>
#include <functional>

namespace kita::detail {

// Rows of one client table through the data reader (client filter included); the
// condition and order in the local expression language with "?" for the values.
// False when no session is open or the query failed.
bool sepaRows(const QString &dataId, const QString &fields, const QString &where, const Params &params,
              const QString &order, QueryResult &rows);
// The connection of the current session; null when none is open.
Connection *sepaConnection();
// Asks before a payment run is made again for a run id that already has payments in
// the table of dataId: open ones may be deleted (deleteOpen) or kept, processed ones
// only warned about. False when the user stops.
bool confirmRunRepeat(const QString &dataId, const QString &runId, const std::function<void()> &deleteOpen);
// The banking group a German bank code belongs to by its fourth digit, as the data
// centres name it: "FI", "GENO", "HYPO" or "COM"; empty for any other digit.
QString bankGroup(QChar fourthDigit);

} // namespace kita::detail
