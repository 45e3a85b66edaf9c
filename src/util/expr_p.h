#pragma once

#include "util/value.h"

#include <QString>
#include <vector>

namespace kita::detail {

// The syntax tree of an expression, as the parser of util/expr builds it, for code
// that turns conditions into another language (SQL) instead of evaluating them.
struct ExprTreeNode
{
    enum Kind { Literal, Name, Field, Var, Neg, Not, And, Or, Binary, Call, Iif } kind = Literal;
    Value value;   // Literal
    QString alias; // Field, Var: the part before the point as written
    QString name;  // Name, Field, Var: as written; Call, Iif: the function in lower case
    QString op;    // Binary: the operator (comparison operators as written, "AND"/"OR" upper case)
    std::vector<ExprTreeNode> kids;
};

// Parses text with the expression parser (same syntax, same errors, same function list);
// false with the parser's message in err.
bool parseExprTree(const QString &text, ExprTreeNode &root, QString &err);

} // namespace kita::detail
