#pragma once

#include "data/connection.h"

#include <QString>
#include <QStringList>

namespace kita {

// The table, cursor and query helpers of the program, over the current session.
// Table texts may carry path macros ("%d\kind", "%s\sysman"); conditions and
// expressions are written in the local expression language and translated; values
// always travel as bound parameters ("?" places in the texts). A "selected work
// area" has no meaning on SQLite: the helpers keep their names and results.

// A condition with its bound values, to be added to a where text.
struct SqlCondition
{
    QString text; // "" when there is no condition
    Params params;
};

// Closes a cursor (drops it) or an opened table alias; a path is cut to its name.
bool tclose(const QString &alias);
// True when the cursor (or opened table) holds rows; an empty one is closed.
bool tiscursor(const QString &alias);
bool notemptycursor(const QString &alias);
// Runs a full query (path macros expanded) into the cursor; true when it holds
// rows (an empty result leaves an empty cursor).
bool tGetCursor(const QString &cursorName, const QString &query, const Params &params = {});
// Runs a select into the cursor; true when it holds rows, else the cursor is closed.
bool tSQLCursor(const QString &cursorName, const QString &select, const Params &params = {});
// First value of expr over from meeting where (may be empty); def when none or null.
Value tselectValue(const QString &expr, const QString &from, const QString &where, const Value &def,
                   const Params &params = {});
// Number of rows ("distinct x" counts distinct values); 0 when the query fails.
qint64 tselectTally(const QString &fields, const QString &from, const QString &where,
                    const Params &params = {});
// Runs an INSERT, UPDATE or DELETE on the data id's table; true when rows changed.
bool tsqlexec(const QString &dataId, const QString &command, const Params &params = {});
// Opens a table shared under its name; true when it exists (already open counts).
bool topen(const QString &table);
// Opens a table exclusively; false without a message when another session has it
// open or held, or when it is missing.
bool topenexcl(const QString &table);
// A further view of an opened table under another name, unless that name is in use.
bool topenagain(const QString &table, const QString &alias);
bool topenalias(const QString &table, const QString &alias);
// field of the first row whose keyField equals key exactly (numbers as numbers,
// texts without trailing blanks); the empty value of type (or of the field) when
// key is empty or nothing matches. type '\0' keeps the stored type.
Value lookfor(const QString &table, const Value &key, const QString &field = QStringLiteral("bez"),
              const QString &keyField = QStringLiteral("id"), QChar type = QChar());
// "%d\kind k" -> "main.kind k", "%s\sysman" -> "sys.sysman"; other macros and
// extensions are removed, leaving the bare name.
QString transformTableName(const QString &text);
// All path macros removed (bare table names).
QString eliminatePath(const QString &text);
// An empty cursor dest with the columns of src; false when src is missing or has
// no columns (then msg is shown when given; src is closed when closeSrc is set).
bool tcopyStructure(const QString &src, const QString &dest, bool closeSrc = false,
                    const QString &msg = QString());
// Closes and drops a table or cursor.
bool tDrop(const QString &table);
// The tables the current session has open, one line each: alias, table, and
// whether it is held exclusively; sorted by alias.
QStringList getopenfiles();

// Comma-separated values (trimmed, empty ones skipped) as a condition on field:
// one value "field = ?", several "field IN (?, ?)"; no condition for none.
SqlCondition BuildWhereIn(const QString &values, const QString &field);
// Several values as "(field LIKE ? ESCAPE '\' OR ...)": each value is searched as
// literal text anywhere in the field ("%" and "_" in a value match themselves).
SqlCondition BuildWhereOr(const QString &values, const QString &field);

} // namespace kita
