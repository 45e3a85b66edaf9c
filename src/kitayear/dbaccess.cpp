#include "data/cursors.h"
#include "data/datareader.h"
#include "data/session.h"
#include "kitayear/dbaccess_p.h"

namespace kita::detail {

bool sessionHasTable(const QString &table, const QString &schema)
{
    Session *s = currentSession();
    return s && s->isOpen() && s->connection().tableExists(table, schema);
}

Session *openReadCursor(const QString &cursorName, QString &name)
{
    Session *s = currentSession();
    if (!s || !s->isOpen())
        return nullptr;
    name = cursorName.isEmpty() ? QStringLiteral("curKB") : cursorName;
    cursor::drop(s->connection(), name);
    return s;
}

bool readRows(const QString &dataId, const QString &from, const QString &fields, const QString &where,
              const Params &params, const QString &order, QueryResult &rows)
{
    return readDataRows(dataId, from, fields, where, params, order, rows);
}

bool readRows(xdatareader &dr, QueryResult &rows)
{
    rows = QueryResult();
    Session *s = currentSession();
    if (!s || !s->isOpen())
        return false;
    static const QString kScratch = QStringLiteral("curkjscratch2");
    if (!dr.read(kScratch))
        return false;
    const bool ok = cursor::read(s->connection(), kScratch, rows);
    cursor::drop(s->connection(), kScratch);
    return ok && !rows.isEmpty();
}

} // namespace kita::detail
