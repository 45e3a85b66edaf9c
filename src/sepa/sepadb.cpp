#include "data/catalogue.h"
#include "data/datareader.h"
#include "data/session.h"
#include "sepa/sepadb_p.h"

namespace kita::detail {

Connection *sepaConnection()
{
    Session *s = currentSession();
    return s && s->isOpen() ? &s->connection() : nullptr;
}

bool sepaRows(const QString &dataId, const QString &fields, const QString &where, const Params &params,
              const QString &order, QueryResult &rows)
{
    rows = QueryResult();
    Connection *c = sepaConnection();
    if (!c)
        return false;
    const DataIdDef *d = Catalogue::instance().dataId(dataId);
    if (!d)
        return false;
    xdatareader dr;
    dr.setfromfields(dataId, QStringLiteral("%d\\") + d->table, fields);
    dr.setwhere(where, params);
    dr.setorder(order);
    if (!dr.buildsql())
        return false;
    return c->query(dr.csql, dr.params(), rows);
}

} // namespace kita::detail
