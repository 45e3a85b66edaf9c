#pragma once

#include "data/dataenv.h"

#include <QString>

namespace kita {

// The restore of the client set unpacked in cTempPath (written by the program of appVersion)
// into the client of target on the SQL server: the set is read into a database of its own,
// then the client's rows on the server are replaced by its rows in one transaction. False
// with what the user is told in failure and the database's text in detail; then nothing
// changed.
bool restoreOnServer(const QString &cTempPath, const QString &appVersion, const DataEnv &target,
                     QString &failure, QString &detail);

} // namespace kita
