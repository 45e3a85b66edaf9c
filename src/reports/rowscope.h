#pragma once

#include "data/connection.h"
#include "util/expr.h"

namespace kita {

// The rows of a cursor read for a print, one of them current, as the scope of the
// expressions of layouts and definitions: a bare name or "alias.name" is a column of
// the current row (the alias is the cursor's, or any other: report definitions name
// the columns by the alias of their area); everything else is a program-wide variable.
class CursorRows : public ExprScope
{
public:
    QString alias;
    QueryResult rows;
    int current = 0; // past the end: no current row (every column empty)

    // Reads the cursor's rows; false when it does not exist.
    bool load(Connection &c, const QString &cursorName);
    bool atEnd() const { return current >= rows.size(); }
    // The column's value in the current row; null past the end or for a missing column.
    Value column(const QString &name) const;
    bool hasColumn(const QString &name) const { return rows.columnIndex(name) >= 0; }

    bool field(const QString &alias, const QString &name, Value &out) const override;
};

} // namespace kita
