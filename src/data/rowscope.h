#pragma once

#include "data/connection.h"
#include "util/expr.h"

namespace kita {

// One row of a result in memory as the scope of an expression: the expression
// sees the row's columns as its fields (by name, case-insensitive).
class QueryRowScope : public ExprScope
{
public:
    QueryRowScope(const QueryResult &r, int row) : m_r(r), m_row(row) {}
    bool field(const QString &, const QString &name, Value &out) const override
    {
        const int c = m_r.columnIndex(name);
        if (c < 0)
            return false;
        out = m_r.rows.at(m_row).at(c);
        return true;
    }

private:
    const QueryResult &m_r;
    int m_row;
};

} // namespace kita
