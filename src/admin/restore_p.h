#pragma once

// What the restore of a client set and its restore into a client on the SQL server share.

#include "data/dataenv.h"
#include "imports/clientimport.h"

#include <QString>

namespace kita::restoredetail {

// The reasons a restore stops with, for the user.
extern const QString kNoTransaction;
extern const QString kNotCleared;
extern const QString kNotCommitted;

QString sysSchema();
// The reason a caller gave, else the program's own.
QString orReason(const QString &given, const QString &fallback);
// What the user is told of an importer's failure (no database text).
QString importfailure(const ClientImportResult &res);
bool removeTree(const QString &path);
// Empties the facility's and payroll tables of the client that the set in cSetPath holds.
bool clearfacilitytables(const QString &cSetPath, const DataEnv *env);

} // namespace kita::restoredetail
