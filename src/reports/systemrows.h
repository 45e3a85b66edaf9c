#pragma once

#include "data/odbc.h"
#include "data/session.h"

#include <QString>

namespace kita {

// Rows of a system table: of the server's while the program works on one and keeps
// the table there (users, clients, house banks), else of the current session's system
// folder. "tail" holds the condition and order with "?" for the values. Empty without
// an open connection or when the table is missing.
inline QueryResult systemRows(const QString &table, const QString &tail, const Params &values)
{
    QueryResult r;
    if (isServerTable(table)) {
        Connection *c = serverConnection();
        if (c && c->tableExists(table.toLower(), QString()))
            c->query(QStringLiteral("SELECT * FROM ") + table.toLower() + tail, values, r);
        return r;
    }
    Session *s = currentSession();
    if (!s || !s->isOpen())
        return r;
    const QString sys = QString::fromLatin1(Session::kSystemSchema);
    if (!s->connection().tableExists(table, sys))
        return r;
    s->connection().query(QStringLiteral("SELECT * FROM ") + sys + u'.' + table + tail, values, r);
    return r;
}

} // namespace kita
