/*
 * Holds a cursor's result as a snapshot and resolves names in expressions against its current row,
 * handing back whatever is not a column.
 */
#include "reports/rowscope.h"

#include "data/cursors.h"
#include "util/globals.h"

namespace kita {

bool CursorRows::load(Connection &c, const QString &cursorName)
{
    alias = cursorName;
    rows = QueryResult();
    current = 0;
    return cursor::read(c, cursorName, rows);
}

Value CursorRows::column(const QString &name) const
{
    const int i = rows.columnIndex(name);
    if (i < 0)
        return Value();
    // A known column keeps its type past the end: an empty value of that type, or of 'C' where
    // none is recorded.
    if (atEnd())
        return Value::emptyOf(rows.columns.at(i).type.isNull() ? QChar(u'C') : rows.columns.at(i).type);
    return rows.rows.at(current).value(i);
}

bool CursorRows::field(const QString &alias, const QString &name, Value &out) const
{
    // "ma.name" is the client object's, not a column.
    if ((!alias.isEmpty() && (globals().exists(alias) || globals().object(alias))) || !hasColumn(name))
        return false;
    out = column(name);
    return true;
}

} // namespace kita
