/*
 * Compares and calculates with the dynamically typed values of the expression language. arith
 * settles nulls, texts and dates itself and leaves the rest to numericOp, which picks integer,
 * Money or floating-point arithmetic by the kinds of the operands. compareValues yields -1, 0 or
 * 1; looseEqual and exactEqual build on it but have their own rules for two texts. Functions that
 * can fail return false with a message in err, and the result parameter must not be used then.
 */
#include "util/expr_engine_p.h"

#include <QDateTime>
#include <QTimeZone>
#include <algorithm>
#include <cmath>
#include <limits>

// Comparison and arithmetic of the expression language.

namespace kita::exprengine {

namespace {

enum class NumKind { Int, Double, Money };

// What is neither integer nor Money counts as Double, so the caller has to make sure first that
// the value is numeric, as numericOp does.
NumKind numKind(const Value &v)
{
    return v.isInt() ? NumKind::Int : v.isMoney() ? NumKind::Money : NumKind::Double;
}

// Turns infinity and NaN into an error, so an overflow such as 1e308 * 10 does not travel on as a
// value.
bool finiteOr(double d, Value &out, QString &err)
{
    if (!std::isfinite(d)) {
        err = tr("Numerischer Überlauf");
        return false;
    }
    out = Value(d);
    return true;
}

QDateTime asDateTime(const Value &v, const QDateTime &like)
{
    if (v.isDateTime())
        return v.toDateTime();
    const QDate d = v.toDate();
    if (!d.isValid())
        return QDateTime();
    QDateTime dt(d, QTime(0, 0));
    // Midnight is taken in the time zone of the other side; otherwise the same day could lie hours
    // apart on the two sides.
    if (like.isValid())
        dt.setTimeZone(like.timeZone());
    return dt;
}

bool isDateLike(const Value &v)
{
    return v.isDate() || v.isDateTime();
}

} // namespace

// Returns false so that callers can set the message and leave in one statement.
bool typeMismatch(QString &err)
{
    err = tr("Typen passen nicht zusammen");
    return false;
}

namespace {

// Texts padded with blanks to the same length, then compared by character code.
int compareTexts(const QString &l, const QString &r)
{
    // Padding makes "ab" equal to "ab  ". "ab" sorts before "ab1", because a blank has a lower
    // code than "1".
    const qsizetype n = std::max(l.size(), r.size());
    const int c = QString::compare(l.leftJustified(n, u' '), r.leftJustified(n, u' '), Qt::CaseSensitive);
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}

// Two integers or two amounts are compared in their own type, since a double cannot tell
// neighbouring integers above 2^53 apart. Mixed pairs go through double.
int compareNumbers(const Value &l, const Value &r)
{
    if (l.isInt() && r.isInt())
        return l.toInt() < r.toInt() ? -1 : l.toInt() > r.toInt() ? 1 : 0;
    if (l.isMoney() && r.isMoney())
        return l.toMoney() < r.toMoney() ? -1 : l.toMoney() > r.toMoney() ? 1 : 0;
    const double a = l.toDouble(), b = r.toDouble();
    return a < b ? -1 : a > b ? 1 : 0;
}

} // namespace

bool compareValues(const Value &l, const Value &r, int &cmp, QString &err)
{
    if (l.isString() && r.isString()) {
        cmp = compareTexts(l.toString(), r.toString());
        return true;
    }
    if (l.isNumeric() && r.isNumeric()) {
        cmp = compareNumbers(l, r);
        return true;
    }
    if (l.isDate() && r.isDate()) {
        const QDate a = l.toDate(), b = r.toDate();
        cmp = a < b ? -1 : a > b ? 1 : 0;
        return true;
    }
    if (isDateLike(l) && isDateLike(r)) {
        // a takes the time zone of r if r is a date-time, then b takes that of a, so a plain date
        // on either side adopts the zone of the other.
        const QDateTime a = asDateTime(l, r.isDateTime() ? r.toDateTime() : QDateTime());
        const QDateTime b = asDateTime(r, a);
        cmp = a < b ? -1 : a > b ? 1 : 0;
        return true;
    }
    if (l.isBool() && r.isBool()) {
        cmp = int(l.toBool()) - int(r.toBool());
        return true;
    }
    return typeMismatch(err);
}

// "=": a text equals when it begins with the right-hand text (blanks fill a
// shorter left-hand text); other types compare by value.
bool looseEqual(const Value &l, const Value &r, bool &eq, QString &err)
{
    if (l.isString() && r.isString()) {
        const QString a = l.toString(), b = r.toString();
        // The order of the operands matters: "Meier" = "Me" is true, but "Me" = "Meier" compares
        // "Me" plus three blanks with "Meier" and is false. An empty right-hand text equals every
        // text.
        eq = a.leftJustified(b.size(), u' ').left(b.size()) == b;
        return true;
    }
    int cmp = 0;
    if (!compareValues(l, r, cmp, err))
        return false;
    eq = cmp == 0;
    return true;
}

// Trailing blanks count here, so "ab" and "ab " differ. For other types the result is the same as
// in looseEqual.
bool exactEqual(const Value &l, const Value &r, bool &eq, QString &err)
{
    if (l.isString() && r.isString()) {
        eq = l.toString() == r.toString();
        return true;
    }
    int cmp = 0;
    if (!compareValues(l, r, cmp, err))
        return false;
    eq = cmp == 0;
    return true;
}

namespace {

bool numericOp(char op, const Value &l, const Value &r, Value &out, QString &err)
{
    if (!l.isNumeric() || !r.isNumeric())
        return typeMismatch(err);
    const NumKind a = numKind(l), b = numKind(r);
    // Tested ahead of the calculations, because integer division by zero is undefined in C++.
    if ((op == '/' || op == '%') && (r.isInt()     ? r.toInt() == 0
                                     : r.isMoney() ? r.toMoney().isZero()
                                                   : r.toDouble() == 0.0)) {
        err = tr("Division durch 0");
        return false;
    }
    if (a == NumKind::Int && b == NumKind::Int) {
        const qint64 x = l.toInt(), y = r.toInt();
        constexpr qint64 kMin = std::numeric_limits<qint64>::min();
        qint64 z = 0;
        // Stays false on overflow or a fraction, and the floating-point part at the end takes
        // over: 6 / 2 gives the integer 3, 7 / 2 gives 3.5.
        bool exact = false;
        switch (op) {
        case '+':
            exact = !qAddOverflow(x, y, &z);
            break;
        case '-':
            exact = !qSubOverflow(x, y, &z);
            break;
        case '*':
            exact = !qMulOverflow(x, y, &z);
            break;
        case '/':
            // The smallest qint64 divided by -1 overflows, and so does its remainder, so -1 is
            // handled apart from the general case.
            if (y == -1) {
                exact = x != kMin;
                z = exact ? -x : 0;
            } else if (x % y == 0) {
                exact = true;
                z = x / y;
            }
            break;
        case '%':
            exact = true;
            z = y == -1 ? 0 : x % y;
            // C++ gives -1 for -7 % 3, and adding the divisor makes it 2; 7 % -3 goes from 1 to
            // -2. The signs are opposite, so the addition cannot overflow.
            if (z != 0 && ((z < 0) != (y < 0)))
                z += y; // the sign follows the divisor
            break;
        }
        if (exact) {
            out = Value(z);
            return true;
        }
        // overflow or a fraction: go on in floating point
    }
    // One amount among the operands is enough to come here. A remainder leaves the switch and is
    // calculated in floating point below.
    if (a == NumKind::Money || b == NumKind::Money) {
        const Money m = a == NumKind::Money ? l.toMoney() : r.toMoney();
        const Value &other = a == NumKind::Money ? r : l;
        switch (op) {
        case '+':
            out = Value(l.toMoney() + r.toMoney());
            return true;
        case '-':
            out = Value(l.toMoney() - r.toMoney());
            return true;
        case '*':
            out = Value(other.isInt() ? m * other.toInt() : m * other.toDouble());
            return true;
        case '/':
            // An amount divided by a number stays an amount, so 10.00 / 4 gives 2.50. With an
            // amount as the divisor the result is a plain number.
            if (a == NumKind::Money && b != NumKind::Money) {
                out = Value(r.isInt() ? l.toMoney() / r.toInt()
                                      : Money::fromDouble(l.toDouble() / r.toDouble()));
                return true;
            }
            return finiteOr(l.toDouble() / r.toDouble(), out, err);
        default:
            break;
        }
    }
    const double x = l.toDouble(), y = r.toDouble();
    switch (op) {
    case '+':
        return finiteOr(x + y, out, err);
    case '-':
        return finiteOr(x - y, out, err);
    case '*':
        return finiteOr(x * y, out, err);
    case '/':
        return finiteOr(x / y, out, err);
    default: {
        // The same sign rule as for integers: fmod(-7.5, 2) gives -1.5, which becomes 0.5.
        double m = std::fmod(x, y);
        if (m != 0 && ((m < 0) != (y < 0)))
            m += y;
        return finiteOr(m, out, err);
    }
    }
}

// d must be a date or a date-time. The fraction of n is dropped, so adding 1.9 to a date moves it
// by one day, and an empty date stays empty.
bool addDays(const Value &d, const Value &n, bool minus, Value &out, QString &err)
{
    if (!n.isNumeric())
        return typeMismatch(err);
    const double amount = std::trunc(n.toDouble());
    // The limit keeps the cast to qint64 defined, and the negated test catches NaN as well.
    if (!(std::fabs(amount) < 1e9)) {
        err = tr("Numerischer Überlauf");
        return false;
    }
    const qint64 k = qint64(minus ? -amount : amount);
    if (d.isDateTime()) {
        const QDateTime dt = d.toDateTime();
        out = Value(dt.isValid() ? dt.addSecs(k) : dt); // date-times move by seconds
    } else {
        const QDate day = d.toDate();
        out = Value(day.isValid() ? day.addDays(k) : day);
    }
    return true;
}

} // namespace

bool arith(char op, const Value &l, const Value &r, Value &out, QString &err)
{
    // Null is settled before the types are looked at, so null with an operand of a wrong type
    // gives null and no error.
    if (l.isNull() || r.isNull()) {
        out = Value();
        return true;
    }
    if (op == '+') {
        if (l.isString() && r.isString()) {
            if (l.toString().size() + r.toString().size() > kMaxText) {
                err = tr("Text zu lang");
                return false;
            }
            out = Value(l.toString() + r.toString());
            return true;
        }
        // The date may stand on either side of a plus. Two dates cannot be added and end in
        // numericOp as a type mismatch.
        if (isDateLike(l) && !isDateLike(r))
            return addDays(l, r, false, out, err);
        if (isDateLike(r) && !isDateLike(l))
            return addDays(r, l, false, out, err);
    }
    if (op == '-') {
        if (l.isString() && r.isString()) {
            // The first text's trailing blanks move to the end.
            const QString a = l.toString();
            const QString core = trimRight(a);
            if (a.size() + r.toString().size() > kMaxText) {
                err = tr("Text zu lang");
                return false;
            }
            // The result is as long as both texts together: "ab  " - "cd" gives "abcd  ".
            out = Value(core + r.toString() + QString(a.size() - core.size(), u' '));
            return true;
        }
        if (isDateLike(l) && isDateLike(r)) {
            if (l.isDate() && r.isDate()) {
                const QDate a = l.toDate(), b = r.toDate();
                // Counting from b to a gives left minus right, so 10 March minus 1 March is 9. An
                // empty date on either side gives null.
                out = (a.isValid() && b.isValid()) ? Value(qint64(b.daysTo(a))) : Value();
                return true;
            }
            // Once a time is involved the difference is in seconds, and a plain date counts as its
            // midnight.
            const QDateTime a = asDateTime(l, QDateTime()), b = asDateTime(r, a);
            out = (a.isValid() && b.isValid()) ? Value(qint64(b.secsTo(a))) : Value();
            return true;
        }
        if (isDateLike(l))
            return addDays(l, r, true, out, err);
    }
    return numericOp(op, l, r, out, err);
}

} // namespace kita::exprengine
