#pragma once

// What the parser, the evaluator, the operators and the function library of
// util/expr share; nothing outside util/expr*.cpp includes this.

#include "util/expr.h"
#include "util/value.h"

#include <QDate>
#include <QString>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace kita::exprengine {

// No text an expression builds may grow beyond this (space, replicate, padl ...).
inline constexpr qint64 kMaxText = 100000;
// Deeper nesting than this is refused rather than risking the stack.
inline constexpr int kMaxDepth = 200;
// Long operator chains build deep trees without deep parsing; evaluation recurses
// along the tree, so its height is bounded as well.
inline constexpr int kMaxTreeHeight = 1000;

inline QString tr(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// Blanks only, as the language trims; other white space stays.
inline QString trimLeft(const QString &s)
{
    qsizetype i = 0;
    while (i < s.size() && s.at(i) == u' ')
        ++i;
    return s.mid(i);
}

inline QString trimRight(const QString &s)
{
    qsizetype n = s.size();
    while (n > 0 && s.at(n - 1) == u' ')
        --n;
    return s.left(n);
}

// The arguments of one function call, with checked readers that leave the
// message in err.
struct Args
{
    const std::vector<Value> &v;
    const QString &fn;
    Value out;
    QString err;

    int count() const { return int(v.size()); }
    bool has(int i) const { return i < count(); }

    bool fail(int i, const char *what)
    {
        err = tr("%1(): Argument %2 muss %3 sein").arg(fn).arg(i + 1).arg(tr(what));
        return false;
    }
    bool fail(const QString &message)
    {
        err = fn + QStringLiteral("(): ") + message;
        return false;
    }
    bool text(int i, QString &s)
    {
        if (v[i].isNull()) {
            s.clear();
            return true;
        }
        if (!v[i].isString())
            return fail(i, "ein Text");
        s = v[i].toString();
        return true;
    }
    bool number(int i, double &d)
    {
        if (v[i].isNull()) {
            d = 0;
            return true;
        }
        if (!v[i].isNumeric())
            return fail(i, "eine Zahl");
        d = v[i].toDouble();
        return true;
    }
    // A whole number, cut toward zero, within int range.
    bool integer(int i, qint64 &n)
    {
        double d = 0;
        if (!number(i, d))
            return false;
        if (v[i].isInt()) {
            n = v[i].toInt();
        } else {
            d = std::trunc(d);
            if (!(std::fabs(d) < 9e15))
                return fail(i, "eine ganze Zahl");
            n = qint64(d);
        }
        if (n > std::numeric_limits<int>::max() || n < std::numeric_limits<int>::min())
            return fail(i, "eine kleinere Zahl");
        return true;
    }
    bool integer(int i, int &n)
    {
        qint64 w = 0;
        if (!integer(i, w))
            return false;
        n = int(w);
        return true;
    }
    bool date(int i, QDate &d)
    {
        if (v[i].isNull()) {
            d = QDate();
            return true;
        }
        if (!v[i].isDate() && !v[i].isDateTime())
            return fail(i, "ein Datum");
        d = v[i].toDate();
        return true;
    }
    bool boolean(int i, bool &b)
    {
        if (v[i].isNull()) {
            b = false;
            return true;
        }
        if (!v[i].isBool())
            return fail(i, "ein logischer Wert");
        b = v[i].toBool();
        return true;
    }
    bool length(int i, int &n)
    {
        if (!integer(i, n))
            return false;
        if (n > kMaxText)
            return fail(tr("Text zu lang"));
        return true;
    }
    bool set(Value value)
    {
        out = std::move(value);
        return true;
    }
};

using Impl = bool (*)(Args &);

struct FunctionDef
{
    const char *name;
    int minArgs;
    int maxArgs;
    bool nullGivesNull; // a null argument makes the result null without calling impl
    Impl impl;
};

// The function of that name (lower case), or null.
const FunctionDef *findFunction(const QString &lowerName);

// Operators, shared by the evaluator and the function library.
bool compareValues(const Value &l, const Value &r, int &cmp, QString &err);
// "=": a text equals when it begins with the right-hand text.
bool looseEqual(const Value &l, const Value &r, bool &eq, QString &err);
bool exactEqual(const Value &l, const Value &r, bool &eq, QString &err);
bool arith(char op, const Value &l, const Value &r, Value &out, QString &err);
bool typeMismatch(QString &err);

} // namespace kita::exprengine

namespace kita {

struct Expression::Node
{
    enum Kind { Literal, Name, Field, Var, Neg, Not, And, Or, Binary, Call, Iif } kind = Literal;
    Value value;
    QString alias, name, op;
    const exprengine::FunctionDef *fn = nullptr;
    std::vector<std::unique_ptr<Node>> kids;
    int height = 1;
};

} // namespace kita
