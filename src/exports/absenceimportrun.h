#pragma once

#include <QString>

namespace kita {

// The absence imports as the import bars and the batch jobs start them. The procedure
// names the time-recording system: "AIDA", "PuS", "ASES" or "ATOSS" (any case). The run
// mode: empty for the active client, "G" for every client of the active group reading
// the same files, "M" for every client of the group reading its own files (named by the
// client's time-recording id; not for AIDA). False when nothing was imported or the
// procedure or mode is unknown, after a message saying so.
bool importFehlzeiten(const QString &procedure, const QString &mode = QString(), bool silent = false,
                      qint64 group = 0);

// The batch job "import:fehlzeiten:<procedure>[-M]:<group>:<batch id>": silently over
// the clients of the group (0: the active client's group); "-M" reads each client's own
// files.
bool importbatchfehlzeiten(const QString &id, qint64 group, const QString &batchid);

} // namespace kita
