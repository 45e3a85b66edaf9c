#pragma once

// The rows a walk on a local installation reads back from the client's tables: through the
// program's own open session, "%" standing for the local database's schema.

#include "data/connection.h"
#include "data/session.h"

#include <QString>
#include <QStringList>

namespace kita::test::walk {

inline QStringList clientRows(const QString &sql)
{
    QStringList out;
    QueryResult r;
    Session *s = currentSession();
    QString text = sql;
    text.replace(u'%', QStringLiteral("main."));
    if (!s || !s->isOpen() || !s->connection().query(text, {}, r))
        return {QStringLiteral("not read: ") + text};
    for (const auto &row : r.rows) {
        QStringList cells;
        for (const Value &v : row)
            cells << v.toString().trimmed();
        out << cells.join(u'|');
    }
    return out;
}

} // namespace kita::test::walk
