#pragma once

#include "data/session.h"

#include <QString>

namespace kita {

// Rows of a system table of the current session; "tail" holds the condition and order
// with "?" for the values. Empty without an open session or when the table is missing.
inline QueryResult systemRows(const QString &table, const QString &tail, const Params &values)
{
    QueryResult r;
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
