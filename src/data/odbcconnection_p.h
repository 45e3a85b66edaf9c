#pragma once

// What the ODBC connection and its statements share; nothing outside
// data/odbcconnection.cpp and data/odbcstatement.cpp includes this.

#include "data/odbcconnection.h"

#include <QList>
#include <QString>
#include <memory>
#include <sql.h>
#include <sqlext.h>
#include <vector>

namespace kita {

struct OdbcConnection::Shared
{
    SQLHDBC dbc = SQL_NULL_HDBC;
    int generation = 0;
    // The session sends its results in UTF-8 (MySQL's character_set_results).
    bool utf8Results = false;
    // The server takes INSERT ... RETURNING (MariaDB from 10.5 on).
    bool returningInserts = false;
    // MySQL: per level inside the run (the second one first), the number of the
    // savepoint that gives it back, 0 while nothing was changed since it began.
    QList<int> savepoints;
    // What SQLGetData of the driver can do (SQL_GETDATA_EXTENSIONS), asked once
    // per opening: the generation it was asked in, -1 not yet.
    SQLUINTEGER getDataExtensions = 0;
    int getDataAskedIn = -1;
    // Statements of this connection that may have changed a table's columns: a
    // statement describes its result again after one.
    quint64 layoutChanges = 0;
};

namespace odbcdetail {

// The process's one ODBC environment (ODBC 3); SQL_NULL_HENV when none could be had.
SQLHENV environment();
bool ok(SQLRETURN rc);
// A text as the UTF-16 characters of the wide API, closed by a zero.
std::vector<SQLWCHAR> wide(const QString &s);
QString fromWide(const SQLWCHAR *w, qsizetype chars);
// A statement of the connection, prepared on the server.
std::unique_ptr<Statement> makeStatement(OdbcConnection &c, const QString &sql);
// Before a statement inside a run: sets the savepoint of the levels begun since the last
// change where the statement may change data; false (with the error set) when it could
// not be set.
bool beforeStatement(OdbcConnection &c, const QString &sql);

} // namespace odbcdetail
} // namespace kita
