#pragma once

// What the restore of a client set and its restore into a client on the SQL server share: the
// clearing of the client's tables and the reasons told to the user.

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

// While one stands, the clearing of a client's tables leaves the tables on the SQL server
// alone: a restore whose server part committed finishes this workstation's part only.
class WorkstationTablesOnly
{
public:
    WorkstationTablesOnly();
    ~WorkstationTablesOnly();
    WorkstationTablesOnly(const WorkstationTablesOnly &) = delete;
    WorkstationTablesOnly &operator=(const WorkstationTablesOnly &) = delete;
    static bool active();

private:
    bool m_before;
};

} // namespace kita::restoredetail

namespace kita {

// Empties the tables of the client of env (without one, the active client) and
// its rows of the shared system tables (inside the caller's transaction); false
// on an SQL error. The base data shared by all clients (option "lsinglebasedata")
// stay; the staff tables of the sibling edition go only with lDeleteAll.
bool deleteallmansets(bool lDeleteAll = false, const DataEnv *env = nullptr);
// Deletes the rows of the client of env (without one, the active client) of the
// table of the business object cDataBO ("boKind"): those whose client column
// (cRefField, else a numeric mnr, else a numeric mannr) holds the client's
// number; in a client's own database every row. A table without a client column
// is left alone. False on an SQL error.
bool tabledeletemansets(const QString &cDataBO, const QString &cRefField = QString(),
                        const DataEnv *env = nullptr);

} // namespace kita
