#pragma once

#include "data/connection.h"
#include "util/value.h"

#include <QString>

namespace kita {

// A field name as the data reader takes it: name or alias.name.
bool isSqlFieldName(const QString &field);
// A field expression the program writes: name, alias.name, or one function around it
// (upper(a.name)). Everything else is refused, so that no text from outside can become
// part of a statement through a field name.
bool isSqlFieldExpr(const QString &field);
// A condition value as text of the local engine, by the value's own kind: a text trimmed
// (as it is for the declared type "X"), a date as dd.MM.yyyy, a number as the whole
// number it rounds to, a logical value as ".T." or ".F.".
QString localValueText(const Value &value, QChar declaredType);

// The rules in which the two query objects (the data reader and the query builder of
// the lists) differ when they build a condition item.
struct WhereItemRules
{
    // Fields may carry one function around them (isSqlFieldExpr); else name or
    // alias.name only.
    bool functionFields = false;
    // Dates, times and numbers given as text are read from the trimmed text.
    bool trimmedText = false;
    // N, Y and I values are bound as the whole number they round to; else N keeps
    // its decimals, Y is an amount, I a whole number.
    bool wholeNumbers = false;
    // A logical value "F" is false as ".F." is; else only ".F." is.
    bool shortFalse = false;
    // A text item's value other than a text is written as the local engine writes it
    // (localValueText); else as its display text.
    bool localTexts = false;
    // The operator LIKE makes a typed pattern, as "*" or "?" without an operator do.
    bool likeOperator = false;
    // The equality of a text without operator ("=" or the local engine's "==").
    QString textEquality = QStringLiteral("=");
    enum class Case {
        Exact,
        UpperPlace, // upper(field) op upper(?)
        UpperValue  // UPPER(field) op ?, the value bound in upper case
    };
    // How a C item ignores case.
    Case ignoreCase = Case::Exact;
    // The dialect of typed patterns.
    QString dialect = QStringLiteral("sqlite");
};

// One condition item: fields (several joined by ";" are alternatives, joined by OR in
// parentheses), the field type (C X M D T N Y I L), the value and an operator ("" for
// equality, or a pattern for a text with "*" or "?"), as a text with "?" places whose
// values are appended to params. "" when a field is not a field expression or the
// fields or the type are empty.
QString buildWhereItem(const QString &fields, const QString &type, const Value &value, const QString &op,
                       const WhereItemRules &rules, Params *params);

} // namespace kita
