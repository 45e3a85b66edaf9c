#pragma once

#include <QString>

namespace kita {

// The batch job behind "export:kinder:<export id>:<client group>:<batch id>": runs the
// child export with the given definition into the program's temp folder. With a client
// group (> 0) one file holds all clients of the group and goes to the batch id as its
// destination; without one only the active client is exported and nothing is sent.
// True when the exporter wrote children.
bool exportBatchKinder(const QString &cExpId, int nManGroupNr, const QString &cBatchId);

} // namespace kita
