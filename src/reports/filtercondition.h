#pragma once

#include "data/connection.h"

#include <QList>
#include <QString>

namespace kita {

// One comparison of a report filter: a column, an operator and a value, joined to the
// comparison before it by "AND" or "OR" (empty for the first).
struct FilterTerm
{
    QString connector;
    QString field; // "name" or "alias.name"
    QString op;    // "=", "<>", "<", "<=", ">", ">=", "LIKE", "IS NULL", "IS NOT NULL"
    Value value;
};

// Reads a filter of a report definition as comparisons of a column with a constant:
// `field op value`, joined by AND/OR (".AND."/".OR." too). Values are numbers, texts in
// single or double quotes and the logicals .T./.F.; "==" and "#"/"!=" read as "=" and "<>".
// Anything else is refused: the text never becomes part of a query. False with the
// reason in `error`; an empty text gives no terms.
bool parseFilterCondition(const QString &text, QList<FilterTerm> &terms, QString &error);
// The condition with a placeholder per value, the values appended to `params`.
QString filterConditionSql(const QList<FilterTerm> &terms, Params &params);

// Whether a sort of a report definition is a list of columns ("name" or "alias.name",
// each optionally followed by ASC or DESC, joined by commas), the only form that goes
// into a query's ORDER BY. False with the reason in `error`; an empty text passes.
bool isSortOrder(const QString &text, QString &error);

} // namespace kita
