/*
 * Walks a parsed expression tree against a scope and returns a value or an error message. The
 * public evaluate functions parse the text and hand the root node to a recursive evaluator, which
 * works out the operands, then applies the shared operators, a built-in function or the registered
 * function source. Names are resolved through the virtual scope methods, whose defaults reach only
 * the program-wide variables and data objects. Failure travels as a false return with the message
 * in err, and each caller passes it up at once.
 */
#include "util/expr.h"

#include "util/expr_engine_p.h"
#include "util/exprsource.h"
#include "util/globals.h"

// Evaluation of a parsed expression and the public entry points.

namespace kita {

using namespace exprengine;

ExprScope::~ExprScope() = default;
ExprFunctionSource::~ExprFunctionSource() = default;

namespace {
// Borrowed, not owned: the registered object must outlive every evaluation that may call it. Null
// means that only built-in functions exist.
const ExprFunctionSource *g_functionSource = nullptr;
}

void setExprFunctionSource(const ExprFunctionSource *source)
{
    g_functionSource = source;
}

const ExprFunctionSource *exprFunctionSource()
{
    return g_functionSource;
}

// The base scope has no rows, so a bare name falls through to variable() and "alias.field" to
// property().
bool ExprScope::field(const QString &, const QString &, Value &) const
{
    return false;
}

bool ExprScope::variable(const QString &name, Value &out) const
{
    return globals().value(name, out);
}

bool ExprScope::property(const QString &object, const QString &name, Value &out) const
{
    const DataObject *o = globals().object(object);
    // An unknown object gives false just as an unknown property does, so the evaluator reports
    // both as an unknown field.
    return o && o->property(name, out);
}

namespace {

using Node = Expression::Node;
using NodePtr = std::unique_ptr<Node>;

// ---------------------------------------------------------------- evaluation

bool eval(const Node &n, const ExprScope &scope, Value &out, QString &err);

// Three-valued logic: a decisive operand (.F. for AND, .T. for OR) wins even over null, otherwise
// a null operand makes the result null. ".NULL. AND .F." is .F., ".NULL. AND .T." is null.
bool evalLogical(const Node &n, const ExprScope &scope, Value &out, QString &err)
{
    const bool isAnd = n.kind == Node::And;
    Value l;
    if (!eval(*n.kids[0], scope, l, err))
        return false;
    if (!l.isNull() && !l.isBool()) {
        err = tr("Logischer Wert erwartet");
        return false;
    }
    // Short-circuit: the decisive left operand ends the evaluation.
    if (l.isBool() && l.toBool() != isAnd) {
        out = l;
        return true;
    }
    Value r;
    if (!eval(*n.kids[1], scope, r, err))
        return false;
    // The right operand's type is checked only when it is evaluated: ".T. AND 5" fails here, while
    // ".F. AND 5" has already returned .F.
    if (!r.isNull() && !r.isBool()) {
        err = tr("Logischer Wert erwartet");
        return false;
    }
    if (r.isBool() && r.toBool() != isAnd)
        out = r;
    else if (l.isNull() || r.isNull())
        out = Value();
    else
        out = Value(isAnd);
    return true;
}

bool evalBinary(const Node &n, const ExprScope &scope, Value &out, QString &err)
{
    Value l, r;
    if (!eval(*n.kids[0], scope, l, err) || !eval(*n.kids[1], scope, r, err))
        return false;
    const QString &op = n.op;
    // Arithmetic comes before the null test, so arith receives null operands and settles them
    // itself.
    if (op.size() == 1 && QStringLiteral("+-*/%").contains(op.at(0)))
        return arith(char(op.at(0).unicode()), l, r, out, err);
    if (l.isNull() || r.isNull()) {
        out = Value();
        return true;
    }
    if (op == u"$") {
        if (!l.isString() || !r.isString())
            return typeMismatch(err);
        const QString needle = l.toString();
        // contains() is true for an empty needle; the extra test makes an empty text contained in
        // nothing.
        out = Value(!needle.isEmpty() && r.toString().contains(needle));
        return true;
    }
    bool eq = false;
    if (op == u"=" || op == u"!=" || op == u"<>" || op == u"#") {
        if (!looseEqual(l, r, eq, err))
            return false;
        out = Value(op == u"=" ? eq : !eq);
        return true;
    }
    if (op == u"==") {
        if (!exactEqual(l, r, eq, err))
            return false;
        out = Value(eq);
        return true;
    }
    int cmp = 0;
    if (!compareValues(l, r, cmp, err))
        return false;
    if (op == u"<")
        out = Value(cmp < 0);
    else if (op == u"<=")
        out = Value(cmp <= 0);
    else if (op == u">")
        out = Value(cmp > 0);
    else
        out = Value(cmp >= 0);
    return true;
}

// On false, err holds the message and out must not be used.
bool eval(const Node &n, const ExprScope &scope, Value &out, QString &err)
{
    switch (n.kind) {
    case Node::Literal:
        out = n.value;
        return true;
    case Node::Name:
        if (scope.field(QString(), n.name, out) || scope.variable(n.name, out))
            return true;
        err = tr("Unbekannter Name: %1").arg(n.name);
        return false;
    case Node::Field:
        // A row's field hides a data object's property of the same name, because the property is
        // asked for only when the field is not found.
        if (scope.field(n.alias, n.name, out) || scope.property(n.alias, n.name, out))
            return true;
        err = tr("Unbekanntes Feld: %1.%2").arg(n.alias, n.name);
        return false;
    case Node::Var:
        if (scope.variable(n.name, out))
            return true;
        err = tr("Unbekannte Variable: %1").arg(n.name);
        return false;
    case Node::Neg: {
        Value v;
        if (!eval(*n.kids[0], scope, v, err))
            return false;
        if (v.isNull()) {
            out = v;
            return true;
        }
        // Negation is computed as 0 - v, so arith also decides which types can be negated and
        // words the error.
        return arith('-', Value(qint64(0)), v, out, err);
    }
    case Node::Not: {
        Value v;
        if (!eval(*n.kids[0], scope, v, err))
            return false;
        if (!v.isNull() && !v.isBool()) {
            err = tr("Logischer Wert erwartet");
            return false;
        }
        out = v.isNull() ? v : Value(!v.toBool());
        return true;
    }
    case Node::And:
    case Node::Or:
        return evalLogical(n, scope, out, err);
    case Node::Binary:
        return evalBinary(n, scope, out, err);
    case Node::Iif: {
        Value cond;
        if (!eval(*n.kids[0], scope, cond, err))
            return false;
        if (!cond.isNull() && !cond.isBool()) {
            err = tr("iif(): Bedingung muss ein logischer Wert sein");
            return false;
        }
        // A null condition takes the third operand, like .F. Only the chosen branch is evaluated,
        // so "iif(x = 0, 0, 10 / x)" does not divide when x is 0.
        return eval(*n.kids[cond.isBool() && cond.toBool() ? 1 : 2], scope, out, err);
    }
    case Node::Call: {
        std::vector<Value> values;
        values.reserve(n.kids.size());
        bool anyNull = false;
        // Arguments are evaluated left to right before the function is chosen, so an error in one
        // is reported ahead of an unknown function name.
        for (const NodePtr &k : n.kids) {
            Value v;
            if (!eval(*k, scope, v, err))
                return false;
            anyNull = anyNull || v.isNull();
            values.push_back(std::move(v));
        }
        if (!n.fn) {
            const ExprFunctionSource *source = exprFunctionSource();
            if (!source) {
                err = tr("Unbekannte Funktion: %1").arg(n.name);
                return false;
            }
            QString why;
            // The nullGivesNull rule belongs to built-in functions; the source gets null arguments
            // as they are.
            if (!source->call(n.name, QList<Value>(values.begin(), values.end()), scope, out, why)) {
                err = why.isEmpty() ? tr("%1(): Fehler").arg(n.name) : why;
                return false;
            }
            return true;
        }
        if (anyNull && n.fn->nullGivesNull) {
            out = Value();
            return true;
        }
        // Args keeps references to values and n.name, so both must live until impl returns. Its
        // out starts as null, which is the result if impl succeeds without setting it.
        Args a{values, n.name, Value(), QString()};
        if (!n.fn->impl(a)) {
            err = a.err.isEmpty() ? tr("%1(): Fehler").arg(n.name) : a.err;
            return false;
        }
        out = std::move(a.out);
        return true;
    }
    }
    err = tr("Syntaxfehler");
    return false;
}

} // namespace

// ---------------------------------------------------------------- public

Expression::Expression() = default;
Expression::~Expression() = default;
// Copies share the same const tree through the shared pointer, so copying does not duplicate
// nodes.
Expression::Expression(const Expression &) = default;
Expression &Expression::operator=(const Expression &) = default;

bool Expression::isValid() const
{
    return m_root != nullptr;
}

QString Expression::error() const
{
    return m_error;
}

QString Expression::text() const
{
    return m_text;
}

ExprResult Expression::evaluate(const ExprScope &scope) const
{
    ExprResult r;
    // Without a tree the parse error becomes the evaluation error, so callers may evaluate without
    // asking isValid() first.
    if (!m_root) {
        r.error = m_error.isEmpty() ? tr("Leerer Ausdruck") : m_error;
        return r;
    }
    r.ok = eval(*m_root, scope, r.value, r.error);
    // A failed step may have left something in the value; clearing it is what lets evalValue
    // promise null on failure.
    if (!r.ok)
        r.value = Value();
    return r;
}

ExprResult evaluate(const QString &text, const ExprScope &scope)
{
    // The text is parsed on every call; to run one expression over many rows, keep the Expression
    // and call its evaluate.
    return Expression::parse(text).evaluate(scope);
}

ExprResult evaluate(const QString &text)
{
    // A plain base scope finds no fields, but "object.name" still reaches the program-wide data
    // objects.
    const ExprScope variablesOnly;
    return evaluate(text, variablesOnly);
}

// A failure and a genuine null result look the same here; use evaluate() where the difference
// matters.
Value evalValue(const QString &text, const ExprScope &scope)
{
    return evaluate(text, scope).value;
}

} // namespace kita
