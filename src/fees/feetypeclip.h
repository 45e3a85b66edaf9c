#pragma once

#include <QString>

namespace kita {

// The fee types of a client through the clipboard file "ba.txt" of the user's temp folder,
// so that another client takes them over: each fee type followed by all its amount sets.
// The file stays after a paste.

// Writes the fee types whose numbers the cursor's column n_id holds, in its order, with
// their amount sets, and says how many.
void exportXMLBeitragsarten(const QString &cursorName);
// Inserts the file's fee types whose names the client has not, each with its amount sets,
// under new keys. The new key when exactly one fee type was inserted (and not silent),
// else 0.
qint64 importXmlBeitragsarten(const QString &fileName = QString(), bool silent = false);

} // namespace kita
