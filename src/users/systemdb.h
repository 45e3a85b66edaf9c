#pragma once

#include "data/odbc.h"
#include "data/session.h"

#include <QString>

namespace kita::usersdb {

// The connection of the system tables: the server's, or the current session's with
// the system database attached; none while neither is open.
inline Connection *db()
{
    return systemConnection();
}

// A system table's name on that connection.
inline QString sysTable(const char *name)
{
    return systemTable(QString::fromLatin1(name));
}

// The schema of the system tables there ("" on a server).
inline QString sysSchema()
{
    return systemSchema();
}

} // namespace kita::usersdb
