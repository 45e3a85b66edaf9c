#pragma once

#include "data/catalogue.h"
#include "data/connection.h"

#include <QHash>
#include <QString>

namespace kita {

// Named cursors: writable result tables kept as TEMP tables of a connection
// ("temp.<name>"), queryable and joinable by later statements under their name.
// Names are identifiers, compared case-insensitively (stored in lower case).
// A cursor of the same name is replaced.
namespace cursor {

// Column types for result columns that have no declared type (expressions,
// aggregates): column name (lower case) -> type letter, e.g. {"summe", 'Y'}.
using TypeHints = QHash<QString, QChar>;

// Whether a cursor was made. A refused cursor is a failed step of whatever the caller was
// doing, never "no rows": the result must be looked at, also where a helper or a wrapper
// hands it on (dropping it unread does not compile).
class [[nodiscard]] Made
{
public:
    constexpr Made(bool made) : m_made(made) {}
    constexpr operator bool() const { return m_made; }

private:
    bool m_made;
};

// Creates the cursor from a SELECT. Columns keep the declared types of the
// columns they come from; other columns take their hint, else the storage class
// of their first non-null value (INTEGER I, REAL N, text X). False on an error
// (then no cursor of that name exists, and *error, when given, holds the connection's
// message, read before the half-made cursor went).
Made create(Connection &c, const QString &name, const QString &select, const Params &params = {},
            const TypeHints &hints = {}, QString *error = nullptr);
// Creates an empty cursor with the given columns.
[[nodiscard]] bool createEmpty(Connection &c, const QString &name, const QList<FieldDef> &fields);
// Creates the cursor from rows read elsewhere (a server result), values bound.
Made createFrom(Connection &c, const QString &name, const QueryResult &rows);
// Runs a query of source into the cursor of the session connection local: a
// server's rows are copied in with their values bound, a query of local itself
// fills the cursor in place. The number of rows found; 0 when none (no cursor is
// left then), -1 on an error (no cursor either; *error, when given, holds the
// failing connection's message and *kind its kind, read before the cursor went).
[[nodiscard]] qint64 fill(Connection &local, Connection &source, const QString &name, const QString &select,
                          const Params &params, QString *error = nullptr,
                          Connection::ErrorKind *kind = nullptr);
bool drop(Connection &c, const QString &name);
bool exists(Connection &c, const QString &name);
// Number of rows; -1 when the cursor does not exist.
qint64 count(Connection &c, const QString &name);
// All rows (in rowid order, the order they were filled in).
[[nodiscard]] bool read(Connection &c, const QString &name, QueryResult &result);
// Appends one row given by column name; false on an error.
[[nodiscard]] bool append(Connection &c, const QString &name, const QHash<QString, Value> &row);
// The cursor's columns.
QList<FieldDef> fields(Connection &c, const QString &name);
// Gives rows read straight from a query the column names and types a cursor made of
// them has (a repeated name numbered, an untyped column the type of its first value),
// so that they are read by the same names as the cursor.
void nameColumns(QueryResult &rows);

// "temp.<name>" for a valid name, "" otherwise.
QString qualified(const QString &name);

} // namespace cursor
} // namespace kita
