#pragma once

#include "data/dataenv.h"

#include <QString>

namespace kita {

// The restore of the client set unpacked in cTempPath (written by the program of appVersion)
// into the client of target on the SQL server: the set is read into a database of its own,
// then the client's rows on the server are replaced by its rows in one transaction. False
// with what the user is told in failure and the database's text in detail; then nothing
// changed. The server and the workstation commit one after the other: when the server's
// committed and the workstation's did not, half is set (detail says why) and the set's path
// (backupFile) waits in serverRestorePendingFile() for the client's next open to finish it.
// With workstationOnly (that finish) only the tables this workstation keeps are restored from
// the set; the server's tables, which others may have changed since, are left alone.
bool restoreOnServer(const QString &cTempPath, const QString &appVersion, const QString &backupFile,
                     const DataEnv &target, QString &failure, QString &detail, bool &half,
                     bool workstationOnly = false);

// Where a restore half done on the server keeps its set's path until it is finished: beside
// the session's system database, as in server mode the session has no client folder.
QString serverRestorePendingFile(const DataEnv &target);

} // namespace kita
