#pragma once

#include "util/value.h"

#include <QString>
#include <QStringList>
#include <memory>

namespace kita {

// Where an expression finds its names: the fields of the current row and the
// program's variables. A bare name is looked up as a field of the current row
// first, then as a variable; "alias.field" asks for the field of that alias (or a
// property of a data object of that name); "m.name" is always a variable.
class ExprScope
{
public:
    virtual ~ExprScope();
    // A field of the current row of alias ("" = the row the expression runs on).
    // false when there is no such field (or no current row).
    virtual bool field(const QString &alias, const QString &name, Value &out) const;
    // A variable by name; by default the program-wide variables (globals()).
    virtual bool variable(const QString &name, Value &out) const;
    // A field of the data object named object, asked for "object.name" that is no
    // field of a row; by default the program-wide data objects (globals()).
    virtual bool property(const QString &object, const QString &name, Value &out) const;
};

// The outcome of an evaluation. Errors never throw: ok is false and error says why.
struct ExprResult
{
    bool ok = false;
    Value value;
    QString error;
};

// A parsed expression of the program's small expression language, to be evaluated
// again for each row. Syntax (keywords and function names in any case):
//   literals   12, 2.5, "text", 'text', [text], .T. .F. .Y. .N., .NULL., {} (empty
//              date), {^2024-03-07}, {^2024-03-07 14:30[:00]}, {07.03.2024}
//   names      field, alias.field, m.variable
//   operators  + - * / %   = == != <> # < <= > >= $   .AND. .OR. .NOT. ! AND OR NOT
//   calls      a fixed list of functions (functionNames()); nothing reaches files,
//              commands or the database.
// Text + text concatenates, text - text moves the first text's trailing blanks to
// the end; date + number adds days, date - date gives days (a date-time moves and
// differs by seconds). "=" compares texts as far as the right-hand text goes
// ("Müller" = "Mü" is true), "==" exactly.
// NULL in arithmetic and comparisons gives NULL.
class Expression
{
public:
    Expression();
    ~Expression();
    Expression(const Expression &);
    Expression &operator=(const Expression &);

    static Expression parse(const QString &text);

    bool isValid() const;
    QString error() const; // the syntax error, "" when valid
    QString text() const;

    ExprResult evaluate(const ExprScope &scope) const;

    struct Node;

private:
    QString m_text;
    QString m_error;
    std::shared_ptr<const Node> m_root;
};

// Parses and evaluates in one step.
ExprResult evaluate(const QString &text, const ExprScope &scope);
// Against the program-wide variables only (no current row).
ExprResult evaluate(const QString &text);

// The value, or null when the expression fails.
Value evalValue(const QString &text, const ExprScope &scope);

// The names of the functions expressions may call (lower case, sorted).
QStringList functionNames();

} // namespace kita
