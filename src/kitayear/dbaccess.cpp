/*
 * Gives the booking engine its database reads on the current session and returns their rows as a
 * QueryResult. The reads that build a cursor copy its rows out through cursor::read. With no open
 * session, the functions that check for one answer false, null or Failed instead of running a
 * query. Cursor names are reused, so former rows under a name are dropped or replaced.
 */
#include "data/catalogue.h"
#include "data/cursors.h"
#include "data/datareader.h"
#include "data/session.h"
#include "kitayear/dbaccess_p.h"
#include "util/appcontext.h"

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
    // Set only once the session is known to be open; on a null result the caller's name is left as
    // it was.
    name = cursorName.isEmpty() ? QStringLiteral("curKB") : cursorName;
    cursor::drop(s->connection(), name);
    return s;
}

bool readKindBelegung(const QString &cursorName, const QString &joins, const QString &fields,
                      const std::function<void(xdatareader &)> &where, const QString &order,
                      QueryResult &rows, bool keepCursor)
{
    // Emptied before the session check, so rows of an earlier call cannot be taken for the result
    // of a failed one.
    rows = QueryResult();
    QString name;
    Session *s = openReadCursor(cursorName, name);
    if (!s)
        return false;
    xdatareader dr;
    dr.setfromfields(QStringLiteral("ki"),
                     QStringLiteral("%d\\kind k left join %d\\belegung b on b.kindnr = k.kindnr") + joins,
                     fields);
    if (where)
        where(dr);
    dr.setorder(order);
    // A cursor no one reads later is only written and read back; a server's rows still go
    // through it, which gives them the types of the program's tables.
    const DataIdDef *ki = Catalogue::instance().dataId(QStringLiteral("ki"));
    if (!keepCursor && !(appContext().serverMode() && ki && ki->server))
        return dr.readrows(rows);
    return dr.read(name) && cursor::read(s->connection(), name, rows);
}

ReadOutcome readRows(const QString &dataId, const QString &from, const QString &fields, const QString &where,
                     const Params &params, const QString &order, QueryResult &rows)
{
    return readDataRows(dataId, from, fields, where, params, order, rows);
}

ReadOutcome readRows(xdatareader &dr, QueryResult &rows)
{
    rows = QueryResult();
    Session *s = currentSession();
    if (!s || !s->isOpen())
        return ReadOutcome::Failed;
    static const QString kScratch = QStringLiteral("curkjscratch2");
    // The reader answers false for no rows as well; its error flag tells a failure.
    if (!dr.read(kScratch)) {
        // The scratch name is shared by all calls, so it is freed on this path too.
        cursor::drop(s->connection(), kScratch);
        return dr.lerror ? ReadOutcome::Failed : ReadOutcome::None;
    }
    const bool ok = cursor::read(s->connection(), kScratch, rows);
    cursor::drop(s->connection(), kScratch);
    if (!ok)
        return ReadOutcome::Failed;
    // A read that succeeds but yields an empty cursor still counts as None, so Rows guarantees at
    // least one row.
    return rows.isEmpty() ? ReadOutcome::None : ReadOutcome::Rows;
}

} // namespace kita::detail
