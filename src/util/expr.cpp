#include "util/expr.h"

#include "util/appcontext.h"
#include "util/dates.h"
#include "util/escape.h"
#include "util/expr_p.h"
#include "util/globals.h"
#include "util/moneytext.h"
#include "util/params.h"
#include "util/strings.h"
#include "util/times.h"

#include <QHash>
#include <QRegularExpression>
#include <QTimeZone>
#include <QtNumeric>
#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace kita {

ExprScope::~ExprScope() = default;

bool ExprScope::field(const QString &, const QString &, Value &) const
{
    return false;
}

bool ExprScope::variable(const QString &name, Value &out) const
{
    return globals().value(name, out);
}

namespace {

// No text an expression builds may grow beyond this (space, replicate, padl ...).
constexpr qint64 kMaxText = 100000;
// Deeper nesting than this is refused rather than risking the stack.
constexpr int kMaxDepth = 200;
// Long operator chains build deep trees without deep parsing; evaluation recurses
// along the tree, so its height is bounded as well.
constexpr int kMaxTreeHeight = 1000;

QString tr(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// ---------------------------------------------------------------- functions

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

QString trimLeft(const QString &s)
{
    qsizetype i = 0;
    while (i < s.size() && s.at(i) == u' ')
        ++i;
    return s.mid(i);
}

QString trimRight(const QString &s)
{
    qsizetype n = s.size();
    while (n > 0 && s.at(n - 1) == u' ')
        --n;
    return s.left(n);
}

QString germanGrouped(QString digits)
{
    for (qsizetype i = digits.size() - 3; i > 0; i -= 3)
        digits.insert(i, u'.');
    return digits;
}

// A number rounded to dec places, with the given separators.
QString fixedNumber(double d, int dec, QChar point, bool thousands)
{
    double r = roundHalfAway(d, dec);
    if (!std::isfinite(r))
        r = d; // too large to carry that many places
    QString s = QString::number(std::fabs(r), 'f', dec);
    const bool negative =
        r < 0 && std::any_of(s.cbegin(), s.cend(), [](QChar c) { return c >= u'1' && c <= u'9'; });
    QString whole = s.section(u'.', 0, 0);
    const QString frac = s.section(u'.', 1);
    if (thousands)
        whole = germanGrouped(whole);
    s = whole;
    if (dec > 0)
        s += point + frac;
    return negative ? QStringLiteral("-") + s : s;
}

// The plain text form of a value (transform without a picture, padl of a number).
QString plainText(const Value &v)
{
    if (v.isString())
        return v.toString();
    if (v.isBool())
        return v.toBool() ? QStringLiteral(".T.") : QStringLiteral(".F.");
    if (v.isInt())
        return QString::number(v.toInt());
    if (v.isDouble())
        return ntostr(v);
    if (v.isMoney())
        return astry(v);
    if (v.isDate())
        return fd4(v.toDate());
    return typetostr(v);
}

bool fnTransform(Args &a)
{
    QString pic;
    if (a.has(1) && !a.text(1, pic))
        return false;
    const Value &v = a.v[0];
    if (pic.isEmpty())
        return a.set(plainText(v));
    if (pic.startsWith(u'@')) {
        if (pic.trimmed().toUpper() == u"@!")
            return a.set(plainText(v).toUpper());
        return a.fail(tr("Format wird nicht unterstützt"));
    }
    if (!v.isNumeric())
        return a.fail(tr("Format wird nur für Zahlen unterstützt"));
    // Numeric picture: 9 or # per digit, "." the decimal point, "," thousands.
    const qsizetype point = pic.indexOf(u'.');
    int dec = 0;
    if (point >= 0)
        for (qsizetype i = point + 1; i < pic.size(); ++i)
            if (pic.at(i) == u'9' || pic.at(i) == u'#')
                ++dec;
    const QString s = fixedNumber(v.toDouble(), dec, u',', pic.contains(u','));
    if (s.size() > pic.size())
        return a.set(QString(pic.size(), u'*'));
    return a.set(s.rightJustified(pic.size(), u' '));
}

bool fnStr(Args &a)
{
    double d = 0;
    int len = 10, dec = 0;
    if (!a.number(0, d) || (a.has(1) && !a.length(1, len)) || (a.has(2) && !a.integer(2, dec)))
        return false;
    len = std::max(len, 1);
    dec = std::clamp(dec, 0, 18);
    // Fewer decimals before giving up, as the run time does.
    for (int places = dec; places >= 0; --places) {
        const QString s = fixedNumber(d, places, u'.', false);
        if (s.size() <= len)
            return a.set(s.rightJustified(len, u' '));
    }
    return a.set(QString(len, u'*'));
}

bool fnVal(Args &a)
{
    QString s;
    if (!a.text(0, s))
        return false;
    s = s.trimmed();
    qsizetype i = 0;
    QString digits;
    if (i < s.size() && (s.at(i) == u'-' || s.at(i) == u'+'))
        digits += s.at(i++);
    bool any = false, fraction = false;
    while (i < s.size() && s.at(i).isDigit()) {
        digits += s.at(i++);
        any = true;
    }
    if (i + 1 < s.size() && (s.at(i) == u'.' || s.at(i) == u',') && s.at(i + 1).isDigit()) {
        digits += u'.';
        ++i;
        while (i < s.size() && s.at(i).isDigit()) {
            digits += s.at(i++);
            fraction = true;
        }
    }
    if (!any && !fraction)
        return a.set(Value(qint64(0)));
    if (!fraction) {
        bool ok = false;
        const qint64 n = digits.toLongLong(&ok);
        if (ok)
            return a.set(Value(n));
    }
    return a.set(Value(digits.toDouble()));
}

bool fnRound(Args &a)
{
    int dec = 0;
    if (!a.integer(1, dec))
        return false;
    dec = std::clamp(dec, -15, 15);
    const Value &v = a.v[0];
    if (!v.isNumeric())
        return a.fail(0, "eine Zahl");
    if (v.isInt() && dec >= 0)
        return a.set(v);
    if (v.isMoney() && dec >= 0)
        return a.set(Value(v.toMoney().rounded(std::min(dec, 4))));
    double r = roundHalfAway(v.toDouble(), dec);
    if (!std::isfinite(r))
        r = v.toDouble();
    if (v.isInt() || (v.isMoney() && dec < 0))
        return a.set(Value(qint64(r)));
    return a.set(Value(r));
}

bool fnInt(Args &a)
{
    const Value &v = a.v[0];
    if (v.isInt())
        return a.set(v);
    if (v.isMoney())
        return a.set(Value(qint64(v.toMoney().units() / Money::kScale)));
    double d = 0;
    if (!a.number(0, d))
        return false;
    d = std::trunc(d);
    if (!(std::fabs(d) < 9e18))
        return a.fail(tr("Zahl zu groß"));
    return a.set(Value(qint64(d)));
}

bool fnAbs(Args &a)
{
    const Value &v = a.v[0];
    if (v.isInt() && v.toInt() != std::numeric_limits<qint64>::min())
        return a.set(Value(qint64(std::llabs(v.toInt()))));
    if (v.isMoney())
        return a.set(Value(v.toMoney().abs()));
    double d = 0;
    if (!a.number(0, d))
        return false;
    return a.set(Value(std::fabs(d)));
}

bool fnChr(Args &a)
{
    int n = 0;
    if (!a.integer(0, n))
        return false;
    // Printable characters of the program's 8-bit code page, plus tab and line breaks.
    if (n == 9 || n == 10 || n == 13 || (n >= 32 && n <= 126) || (n >= 160 && n <= 255))
        return a.set(QString(QChar(n)));
    if (n == 128)
        return a.set(QStringLiteral("€"));
    return a.fail(tr("kein druckbares Zeichen"));
}

bool fnPad(Args &a, bool left)
{
    int len = 0;
    QString fill = QStringLiteral(" ");
    if (!a.length(1, len) || (a.has(2) && !a.text(2, fill)))
        return false;
    const QChar ch = fill.isEmpty() ? QChar(u' ') : fill.at(0);
    const QString s = plainText(a.v[0]);
    if (len <= 0)
        return a.set(QString());
    if (s.size() >= len)
        return a.set(s.left(len));
    return a.set(left ? s.rightJustified(len, ch) : s.leftJustified(len, ch));
}

bool fnSubstr(Args &a)
{
    QString s;
    int start = 1;
    if (!a.text(0, s) || !a.integer(1, start))
        return false;
    start = std::max(start, 1);
    if (start > s.size())
        return a.set(QString());
    if (!a.has(2))
        return a.set(s.mid(start - 1));
    int len = 0;
    if (!a.integer(2, len))
        return false;
    return a.set(len <= 0 ? QString() : s.mid(start - 1, len));
}

bool fnAt(Args &a)
{
    QString needle, hay;
    int occurrence = 1;
    if (!a.text(0, needle) || !a.text(1, hay) || (a.has(2) && !a.integer(2, occurrence)))
        return false;
    if (needle.isEmpty() || occurrence < 1)
        return a.set(Value(0));
    qsizetype pos = -1;
    for (int i = 0; i < occurrence; ++i) {
        pos = hay.indexOf(needle, pos + 1);
        if (pos < 0)
            return a.set(Value(0));
    }
    return a.set(Value(qint64(pos + 1)));
}

bool fnStrtran(Args &a)
{
    QString s, find, repl;
    int start = 1, count = -1;
    if (!a.text(0, s) || !a.text(1, find) || (a.has(2) && !a.text(2, repl)) ||
        (a.has(3) && !a.integer(3, start)) || (a.has(4) && !a.integer(4, count)))
        return false;
    if (find.isEmpty())
        return a.set(s);
    QString result;
    qsizetype pos = 0;
    int seen = 0, done = 0;
    while (true) {
        const qsizetype hit = s.indexOf(find, pos);
        if (hit < 0 || (count >= 0 && done >= count))
            break;
        ++seen;
        result += s.mid(pos, hit - pos);
        if (seen >= start) {
            result += repl;
            ++done;
        } else {
            result += find;
        }
        if (result.size() > kMaxText)
            return a.fail(tr("Text zu lang"));
        pos = hit + find.size();
    }
    result += s.mid(pos);
    if (result.size() > kMaxText)
        return a.fail(tr("Text zu lang"));
    return a.set(result);
}

bool fnProper(Args &a)
{
    QString s;
    if (!a.text(0, s))
        return false;
    bool wordStart = true;
    for (QChar &c : s) {
        c = wordStart ? c.toUpper() : c.toLower();
        wordStart = c == u' ';
    }
    return a.set(s);
}

bool fnReplicate(Args &a)
{
    QString s;
    int n = 0;
    if (!a.text(0, s) || !a.integer(1, n))
        return false;
    if (n <= 0 || s.isEmpty())
        return a.set(QString());
    if (qint64(s.size()) * n > kMaxText)
        return a.fail(tr("Text zu lang"));
    return a.set(s.repeated(n));
}

bool fnDate(Args &a)
{
    if (a.count() == 0)
        return a.set(Value(appContext().today()));
    if (a.count() != 3)
        return a.fail(tr("erwartet kein oder drei Argumente"));
    int y = 0, m = 0, d = 0;
    if (!a.integer(0, y) || !a.integer(1, m) || !a.integer(2, d))
        return false;
    const QDate date(y, m, d);
    if (!date.isValid())
        return a.fail(tr("ungültiges Datum"));
    return a.set(Value(date));
}

bool fnDtoc(Args &a)
{
    QDate d;
    int mode = 0;
    if (!a.date(0, d) || (a.has(1) && !a.integer(1, mode)))
        return false;
    return a.set(mode == 1 ? DateToSerial(d) : fd4(d));
}

bool fnCtod(Args &a)
{
    QString s;
    if (!a.text(0, s))
        return false;
    return a.set(Value(strtotype(Value(s), u'D').toDate()));
}

// Part of a date: 0 for an empty date.
template <int Part> bool fnDatePart(Args &a)
{
    QDate d;
    if (!a.date(0, d))
        return false;
    if (!d.isValid())
        return a.set(Value(0));
    return a.set(Value(Part == 0 ? d.year() : Part == 1 ? d.month() : d.day()));
}

// Forward declaration: shared with the operators.
bool compareValues(const Value &l, const Value &r, int &cmp, QString &err);
bool looseEqual(const Value &l, const Value &r, bool &eq, QString &err);

bool fnMaxMin(Args &a, bool max)
{
    Value best = a.v[0];
    for (int i = 1; i < a.count(); ++i) {
        int cmp = 0;
        if (!compareValues(a.v[i], best, cmp, a.err))
            return false;
        if (max ? cmp > 0 : cmp < 0)
            best = a.v[i];
    }
    return a.set(best);
}

bool fnBetween(Args &a)
{
    int lo = 0, hi = 0;
    if (!compareValues(a.v[0], a.v[1], lo, a.err) || !compareValues(a.v[0], a.v[2], hi, a.err))
        return false;
    return a.set(Value(lo >= 0 && hi <= 0));
}

bool fnInlist(Args &a)
{
    if (a.v[0].isNull())
        return a.set(Value());
    for (int i = 1; i < a.count(); ++i) {
        if (a.v[i].isNull())
            continue;
        bool eq = false;
        if (!looseEqual(a.v[0], a.v[i], eq, a.err))
            return false;
        if (eq)
            return a.set(Value(true));
    }
    return a.set(Value(false));
}

bool fnCwc(Args &a)
{
    if (a.has(2) && a.v[2].isNumeric()) {
        int len = 0;
        if (!a.length(2, len))
            return false;
        return a.set(cwc(a.v[0], a.v[1], len));
    }
    QString conn = QStringLiteral(" ");
    int len = 0;
    if ((a.has(2) && !a.text(2, conn)) || (a.has(3) && !a.length(3, len)))
        return false;
    return a.set(cwc(a.v[0], a.v[1], conn, len));
}

// Helpers of the shape f(value[, length]).
template <QString (*F)(const Value &, int)> bool valueLen(Args &a)
{
    int len = 0;
    if (a.has(1) && !a.length(1, len))
        return false;
    return a.set(F(a.v[0], len));
}

template <QString (*F)(const Value &)> bool valueOnly(Args &a)
{
    return a.set(F(a.v[0]));
}

template <QString (*F)(const QString &)> bool textOnly(Args &a)
{
    QString s;
    if (!a.text(0, s))
        return false;
    return a.set(F(s));
}

template <QString (*F)(const QString &, int)> bool textLen(Args &a)
{
    QString s;
    int len = 0;
    if (!a.text(0, s) || (a.has(1) && !a.length(1, len)))
        return false;
    return a.set(F(s, len));
}

template <QString (*F)(const QDate &)> bool dateOnly(Args &a)
{
    QDate d;
    if (!a.date(0, d))
        return false;
    return a.set(F(d));
}

template <QDate (*F)(const QDate &)> bool dateToDate(Args &a)
{
    QDate d;
    if (a.has(0) && !a.date(0, d))
        return false;
    return a.set(Value(F(d)));
}

template <QString (*F)(int)> bool intToText(Args &a)
{
    int n = 0;
    if (!a.integer(0, n))
        return false;
    return a.set(F(n));
}

template <QDate (*F)(const QDate &, int)> bool dateShift(Args &a)
{
    QDate d;
    int n = 0;
    if (!a.date(0, d) || !a.integer(1, n))
        return false;
    return a.set(Value(F(d, n)));
}

template <QString (*F)(const Value &, const Value &, int)> bool twoValuesLen(Args &a)
{
    int len = 0;
    if (a.has(2) && !a.length(2, len))
        return false;
    return a.set(F(a.v[0], a.v[1], len));
}

const FunctionDef kFunctions[] = {
    // Texts
    {"alltrim", 1, 1, true, [](Args &a) { QString s; return a.text(0, s) && a.set(trimLeft(trimRight(s))); }},
    {"allt", 1, 1, true, [](Args &a) { QString s; return a.text(0, s) && a.set(trimLeft(trimRight(s))); }},
    {"ltrim", 1, 1, true, [](Args &a) { QString s; return a.text(0, s) && a.set(trimLeft(s)); }},
    {"rtrim", 1, 1, true, [](Args &a) { QString s; return a.text(0, s) && a.set(trimRight(s)); }},
    {"trim", 1, 1, true, [](Args &a) { QString s; return a.text(0, s) && a.set(trimRight(s)); }},
    {"upper", 1, 1, true, [](Args &a) { QString s; return a.text(0, s) && a.set(s.toUpper()); }},
    {"lower", 1, 1, true, [](Args &a) { QString s; return a.text(0, s) && a.set(s.toLower()); }},
    {"left", 2, 2, true,
     [](Args &a) {
         QString s;
         int n = 0;
         return a.text(0, s) && a.integer(1, n) && a.set(n <= 0 ? QString() : s.left(n));
     }},
    {"right", 2, 2, true,
     [](Args &a) {
         QString s;
         int n = 0;
         return a.text(0, s) && a.integer(1, n) && a.set(n <= 0 ? QString() : s.right(n));
     }},
    {"substr", 2, 3, true, fnSubstr},
    {"len", 1, 1, true, [](Args &a) { QString s; return a.text(0, s) && a.set(Value(qint64(s.size()))); }},
    {"padl", 2, 3, true, [](Args &a) { return fnPad(a, true); }},
    {"padr", 2, 3, true, [](Args &a) { return fnPad(a, false); }},
    {"space", 1, 1, true, [](Args &a) { int n = 0; return a.length(0, n) && a.set(QString(std::max(n, 0), u' ')); }},
    {"replicate", 2, 2, true, fnReplicate},
    {"at", 2, 3, true, fnAt},
    {"strtran", 2, 5, true, fnStrtran},
    {"proper", 1, 1, true, fnProper},
    {"chr", 1, 1, true, fnChr},
    {"transform", 1, 2, true, fnTransform},
    {"str", 1, 3, true, fnStr},
    {"val", 1, 1, true, fnVal},
    // Values
    {"empty", 1, 1, false, [](Args &a) { return a.set(Value(isempty(a.v[0]))); }},
    {"isnull", 1, 1, false, [](Args &a) { return a.set(Value(a.v[0].isNull())); }},
    {"nvl", 2, 2, false, [](Args &a) { return a.set(a.v[0].isNull() ? a.v[1] : a.v[0]); }},
    {"max", 2, 64, true, [](Args &a) { return fnMaxMin(a, true); }},
    {"min", 2, 64, true, [](Args &a) { return fnMaxMin(a, false); }},
    {"between", 3, 3, true, fnBetween},
    {"inlist", 2, 64, false, fnInlist},
    // Numbers
    {"round", 2, 2, true, fnRound},
    {"int", 1, 1, true, fnInt},
    {"abs", 1, 1, true, fnAbs},
    // Dates
    {"date", 0, 3, true, fnDate},
    {"dtoc", 1, 2, false, fnDtoc},
    {"dtos", 1, 1, false, dateOnly<DateToSerial>},
    {"ctod", 1, 1, true, fnCtod},
    {"year", 1, 1, true, fnDatePart<0>},
    {"month", 1, 1, true, fnDatePart<1>},
    {"day", 1, 1, true, fnDatePart<2>},
    // The program's own text helpers
    {"astr", 1, 2, false, valueLen<astr>},
    {"astrnn", 1, 2, false, valueLen<astrnn>},
    {"strnull", 1, 2, false, valueLen<strnull>},
    {"ntostr", 1, 3, false,
     [](Args &a) {
         int dec = -1;
         bool noNull = false;
         return (!a.has(1) || a.integer(1, dec)) && (!a.has(2) || a.boolean(2, noNull)) &&
                a.set(ntostr(a.v[0], dec, noNull));
     }},
    {"typetostr", 1, 1, false, valueOnly<typetostr>},
    {"typetodispstr", 1, 1, false, valueOnly<typetodispstr>},
    {"isempty", 1, 1, false, [](Args &a) { return a.set(Value(isempty(a.v[0]))); }},
    {"nullorempty", 1, 1, false, [](Args &a) { return a.set(Value(nullorempty(a.v[0]))); }},
    {"istrue", 1, 1, false, [](Args &a) { return a.set(Value(istrue(a.v[0]))); }},
    {"nevl", 2, 2, false, [](Args &a) { return a.set(nevl(a.v[0], a.v[1])); }},
    {"ltot", 1, 1, false, valueOnly<LToT>},
    {"ltostr", 1, 1, false, valueOnly<LToStr>},
    {"truetoja", 1, 1, false, valueOnly<TrueToJa>},
    {"truetojanein", 1, 1, false, valueOnly<TrueToJaNein>},
    {"truetox", 1, 1, false, valueOnly<TrueToX>},
    {"cwc", 2, 4, false, fnCwc},
    {"cwk", 2, 3, false, twoValuesLen<cwk>},
    {"cwcr", 2, 3, false, twoValuesLen<cwcr>},
    {"cwcrlf", 2, 3, false, twoValuesLen<cwcrlf>},
    {"cif", 2, 3, false, twoValuesLen<cif>},
    {"allcif", 3, 3, false, [](Args &a) { return a.set(allcif(a.v[0], a.v[1], a.v[2])); }},
    {"cifk", 1, 2, false, valueLen<cifk>},
    {"wrap", 1, 2, false,
     [](Args &a) {
         QString ch = QStringLiteral("\"");
         return (!a.has(1) || a.text(1, ch)) && a.set(wrap(a.v[0], ch));
     }},
    {"alltcr", 1, 1, false, textOnly<alltcr>},
    {"rtcr", 1, 1, false, textOnly<rtcr>},
    {"crtosp", 1, 2, false, textLen<crtosp>},
    {"crtostr", 2, 3, false,
     [](Args &a) {
         QString s, repl;
         int len = 0;
         return a.text(0, s) && a.text(1, repl) && (!a.has(2) || a.length(2, len)) && a.set(crtostr(s, repl, len));
     }},
    {"firstcharupper", 1, 1, false, textOnly<firstCharUpper>},
    {"firstcharinwordsupper", 1, 1, false, textOnly<firstCharInWordsUpper>},
    {"lowerfirstchar", 1, 1, false, textOnly<lowerFirstChar>},
    {"itemstokommalist", 1, 1, false, textOnly<itemsToKommaList>},
    {"formatcountstr", 4, 4, false,
     [](Args &a) {
         qint64 n = 0;
         QString g, one, many;
         return a.integer(0, n) && a.text(1, g) && a.text(2, one) && a.text(3, many) &&
                a.set(formatCountStr(n, g, one, many));
     }},
    {"getoneorcountstr", 3, 3, false,
     [](Args &a) {
         qint64 n = 0;
         QString one, many;
         return a.integer(0, n) && a.text(1, one) && a.text(2, many) && a.set(getOneOrCountStr(n, one, many));
     }},
    {"getparam", 2, 4, false,
     [](Args &a) {
         QString s, sep = QStringLiteral("#");
         int n = 0, width = 0;
         return a.text(0, s) && a.integer(1, n) && (!a.has(2) || a.text(2, sep)) && (!a.has(3) || a.length(3, width)) &&
                a.set(GetParam(s, n, sep, width));
     }},
    {"getnumparam", 2, 3, false,
     [](Args &a) {
         QString s, sep = QStringLiteral("#");
         int n = 0;
         return a.text(0, s) && a.integer(1, n) && (!a.has(2) || a.text(2, sep)) &&
                a.set(Value(GetNumParam(s, n, sep)));
     }},
    {"getparamcount", 1, 2, false,
     [](Args &a) {
         QString s, sep = QStringLiteral("#");
         return a.text(0, s) && (!a.has(1) || a.text(1, sep)) && a.set(Value(GetParamCount(s, sep)));
     }},
    // Names and addresses
    {"formatname", 3, 4, false,
     [](Args &a) {
         int len = 0;
         return (!a.has(3) || a.length(3, len)) && a.set(formatName(a.v[0], a.v[1], a.v[2], len));
     }},
    {"formatort", 3, 4, false,
     [](Args &a) {
         int len = 0;
         return (!a.has(3) || a.length(3, len)) && a.set(FormatOrt(a.v[0], a.v[1], a.v[2], len));
     }},
    {"formatbriefanrede", 4, 4, false,
     [](Args &a) { return a.set(FormatBriefAnrede(a.v[0], a.v[1], a.v[2], a.v[3])); }},
    {"formatanschrift", 10, 10, false,
     [](Args &a) {
         const auto &v = a.v;
         return a.set(FormatAnschrift(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9]));
     }},
    {"formatiban", 1, 1, false, textOnly<formatIBAN>},
    {"formatblz", 1, 1, false, textOnly<formatBLZ>},
    {"formatkontonr", 1, 1, false, textOnly<formatKontoNr>},
    // Dates
    {"formatdate", 1, 2, false,
     [](Args &a) {
         QDate d;
         QString f = QStringLiteral("M4");
         return a.date(0, d) && (!a.has(1) || a.text(1, f)) && a.set(formatDate(d, f));
     }},
    {"fd4", 1, 1, false, dateOnly<fd4>},
    {"fd2", 1, 1, false, dateOnly<fd2>},
    {"datetoc", 1, 2, false,
     [](Args &a) {
         QDate d;
         int digits = 4;
         return a.date(0, d) && (!a.has(1) || a.integer(1, digits)) && a.set(DateToC(d, digits));
     }},
    {"datetoserial", 1, 1, false, dateOnly<DateToSerial>},
    {"formatjm", 1, 2, false,
     [](Args &a) {
         if (a.has(1)) {
             int y = 0, m = 0;
             return a.integer(0, y) && a.integer(1, m) && a.set(formatJM(y, m));
         }
         QDate d;
         return a.date(0, d) && a.set(formatJM(d));
     }},
    {"getmonatofkitajahr", 1, 1, false,
     [](Args &a) { QDate d; return a.date(0, d) && a.set(Value(getmonatofkitajahr(d))); }},
    {"getbeginnofdivajahr", 0, 1, false, dateToDate<getBeginnOfDivaJahr>},
    {"getbeginnofkitajahr", 0, 1, false, dateToDate<getbeginnofkitajahr>},
    {"getendofdivajahr", 0, 1, false, dateToDate<getEndOfDivaJahr>},
    {"getendofkitajahr", 0, 1, false, dateToDate<getendofkitajahr>},
    {"getdivajahrstr", 1, 1, false,
     [](Args &a) {
         if (a.v[0].isDate() || a.v[0].isDateTime())
             return a.set(getDivaJahrStr(a.v[0].toDate()));
         int y = 0;
         return a.integer(0, y) && a.set(getDivaJahrStr(y));
     }},
    {"getjahrstr", 2, 2, false,
     [](Args &a) {
         int y = 0;
         QString mode;
         return a.integer(0, y) && a.text(1, mode) && a.set(getJahrStr(y, mode));
     }},
    {"datefirstdayofmonth", 1, 1, false, dateToDate<DateFirstDayOfMonth>},
    {"datelastdayofmonth", 1, 1, false, dateToDate<DateLastDayOfMonth>},
    {"datemonthdays", 1, 1, false, [](Args &a) { return a.set(Value(DateMonthDays(a.v[0]))); }},
    {"dayofyear", 1, 1, false, [](Args &a) { QDate d; return a.date(0, d) && a.set(Value(DayOfYear(d))); }},
    {"dayofweek", 1, 1, false, [](Args &a) { QDate d; return a.date(0, d) && a.set(Value(dayofweek(d))); }},
    {"addyears", 2, 2, false, dateShift<addYears>},
    {"addmonths", 2, 2, false, dateShift<addMonths>},
    {"diffyears", 2, 3, false,
     [](Args &a) {
         QDate b, e;
         bool age = false;
         return a.date(0, b) && a.date(1, e) && (!a.has(2) || a.boolean(2, age)) && a.set(Value(diffyears(b, e, age)));
     }},
    {"getalter", 1, 2, false,
     [](Args &a) {
         QDate b, r;
         return a.date(0, b) && (!a.has(1) || a.date(1, r)) && a.set(Value(getAlter(b, r)));
     }},
    {"getalterstr", 1, 3, false,
     [](Args &a) {
         QDate b, r;
         int len = 0;
         return a.date(0, b) && (!a.has(1) || a.date(1, r)) && (!a.has(2) || a.length(2, len)) &&
                a.set(getAlterStr(b, r, len));
     }},
    {"formatzeitraum", 2, 4, false,
     [](Args &a) {
         QDate v, b;
         QString f = QStringLiteral("M4");
         bool begIsEnd = false;
         return a.date(0, v) && a.date(1, b) && (!a.has(2) || a.text(2, f)) && (!a.has(3) || a.boolean(3, begIsEnd)) &&
                a.set(formatZeitraum(v, b, f, begIsEnd));
     }},
    {"formatzeitraumext", 2, 2, false,
     [](Args &a) { QDate v, b; return a.date(0, v) && a.date(1, b) && a.set(formatZeitraumExt(v, b)); }},
    {"cnmonat", 1, 1, false, intToText<cnmonat>},
    {"cnmonth", 1, 1, false, intToText<cnmonth>},
    {"dateshortmonthname", 1, 1, false, intToText<DateShortMonthName>},
    {"cndow", 1, 1, false, intToText<cndow>},
    {"isfeiertag", 1, 1, false, [](Args &a) { QDate d; return a.date(0, d) && a.set(Value(isFeiertag(d))); }},
    {"gettimestamp", 0, 0, false, [](Args &a) { return a.set(getTimeStamp()); }},
    // Amounts
    {"ytoc", 1, 3, false,
     [](Args &a) {
         bool showNull = false, noTS = false;
         return (!a.has(1) || a.boolean(1, showNull)) && (!a.has(2) || a.boolean(2, noTS)) &&
                a.set(YToC(a.v[0], showNull, noTS));
     }},
    {"ytodmes", 1, 3, false,
     [](Args &a) {
         QString cur;
         bool showNull = false;
         return (!a.has(1) || a.text(1, cur)) && (!a.has(2) || a.boolean(2, showNull)) &&
                a.set(YToDMES(a.v[0], cur, showNull));
     }},
    {"ytoes", 1, 1, false, valueOnly<YToES>},
    {"ytocp", 1, 2, false,
     [](Args &a) {
         bool showNull = false;
         return (!a.has(1) || a.boolean(1, showNull)) && a.set(YToCP(a.v[0], showNull));
     }},
    {"astry", 1, 1, false, valueOnly<astry>},
    {"astryk", 1, 1, false, valueOnly<astryk>},
    {"astrynn", 1, 2, false, valueLen<astrynn>},
    // Times of day
    {"timetomin", 1, 1, false, [](Args &a) { return a.set(Value(timetomin(a.v[0]))); }},
    {"mintotimestr", 1, 1, false, intToText<mintotimeStr>},
    {"mintostdmin", 1, 1, false, intToText<mintostdmin>},
    {"mintohstr", 1, 1, false,
     [](Args &a) { qint64 n = 0; return a.integer(0, n) && a.set(minToHStr(n)); }},
    {"timetocf", 1, 1, false, valueOnly<TimeToCF>},
    {"formattime", 1, 3, false,
     [](Args &a) {
         QString pattern;
         bool showEmpty = false;
         return (!a.has(1) || a.text(1, pattern)) && (!a.has(2) || a.boolean(2, showEmpty)) &&
                a.set(FormatTime(a.v[0], pattern, showEmpty));
     }},
    {"roundtime", 2, 2, false,
     [](Args &a) { int step = 0; return a.integer(1, step) && a.set(roundTime(a.v[0], step)); }},
    // The running number of layouts
    {"getlfdnr", 0, 0, false, [](Args &a) { return a.set(Value(getlfdnr())); }},
};

const FunctionDef *findFunction(const QString &lowerName)
{
    static const QHash<QString, const FunctionDef *> index = [] {
        QHash<QString, const FunctionDef *> h;
        for (const FunctionDef &f : kFunctions)
            h.insert(QString::fromLatin1(f.name), &f);
        return h;
    }();
    return index.value(lowerName, nullptr);
}

// ---------------------------------------------------------------- values

enum class NumKind { Int, Double, Money };

NumKind numKind(const Value &v)
{
    return v.isInt() ? NumKind::Int : v.isMoney() ? NumKind::Money : NumKind::Double;
}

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
    if (like.isValid())
        dt.setTimeZone(like.timeZone());
    return dt;
}

bool isDateLike(const Value &v)
{
    return v.isDate() || v.isDateTime();
}

bool typeMismatch(QString &err)
{
    err = tr("Typen passen nicht zusammen");
    return false;
}

// Texts padded with blanks to the same length, then compared by character code.
int compareTexts(const QString &l, const QString &r)
{
    const qsizetype n = std::max(l.size(), r.size());
    const int c = QString::compare(l.leftJustified(n, u' '), r.leftJustified(n, u' '), Qt::CaseSensitive);
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}

int compareNumbers(const Value &l, const Value &r)
{
    if (l.isInt() && r.isInt())
        return l.toInt() < r.toInt() ? -1 : l.toInt() > r.toInt() ? 1 : 0;
    if (l.isMoney() && r.isMoney())
        return l.toMoney() < r.toMoney() ? -1 : l.toMoney() > r.toMoney() ? 1 : 0;
    const double a = l.toDouble(), b = r.toDouble();
    return a < b ? -1 : a > b ? 1 : 0;
}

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
        eq = a.leftJustified(b.size(), u' ').left(b.size()) == b;
        return true;
    }
    int cmp = 0;
    if (!compareValues(l, r, cmp, err))
        return false;
    eq = cmp == 0;
    return true;
}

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

bool numericOp(char op, const Value &l, const Value &r, Value &out, QString &err)
{
    if (!l.isNumeric() || !r.isNumeric())
        return typeMismatch(err);
    const NumKind a = numKind(l), b = numKind(r);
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
        double m = std::fmod(x, y);
        if (m != 0 && ((m < 0) != (y < 0)))
            m += y;
        return finiteOr(m, out, err);
    }
    }
}

bool addDays(const Value &d, const Value &n, bool minus, Value &out, QString &err)
{
    if (!n.isNumeric())
        return typeMismatch(err);
    const double amount = std::trunc(n.toDouble());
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

bool arith(char op, const Value &l, const Value &r, Value &out, QString &err)
{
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
            out = Value(core + r.toString() + QString(a.size() - core.size(), u' '));
            return true;
        }
        if (isDateLike(l) && isDateLike(r)) {
            if (l.isDate() && r.isDate()) {
                const QDate a = l.toDate(), b = r.toDate();
                out = (a.isValid() && b.isValid()) ? Value(qint64(b.daysTo(a))) : Value();
                return true;
            }
            const QDateTime a = asDateTime(l, QDateTime()), b = asDateTime(r, a);
            out = (a.isValid() && b.isValid()) ? Value(qint64(b.secsTo(a))) : Value();
            return true;
        }
        if (isDateLike(l))
            return addDays(l, r, true, out, err);
    }
    return numericOp(op, l, r, out, err);
}

// ---------------------------------------------------------------- lexer

enum class Tok { End, Literal, Ident, Op, LParen, RParen, Comma, Dot };

struct Token
{
    Tok kind = Tok::End;
    QString text; // identifier (as written) or operator (upper case)
    Value value;
    qsizetype pos = 0;
};

class Lexer
{
public:
    explicit Lexer(const QString &s) : m_s(s) {}

    bool next(Token &t, QString &err)
    {
        while (m_i < m_s.size() && m_s.at(m_i).isSpace())
            ++m_i;
        t = Token();
        t.pos = m_i;
        if (m_i >= m_s.size())
            return true;
        const QChar c = m_s.at(m_i);
        if (c == u'.' && dotWord(t))
            return true;
        if (c.isDigit() || (c == u'.' && m_i + 1 < m_s.size() && m_s.at(m_i + 1).isDigit()))
            return number(t, err);
        if (c.isLetter() || c == u'_') {
            const qsizetype start = m_i;
            while (m_i < m_s.size() && (m_s.at(m_i).isLetterOrNumber() || m_s.at(m_i) == u'_'))
                ++m_i;
            t.kind = Tok::Ident;
            t.text = m_s.mid(start, m_i - start);
            const QString upper = t.text.toUpper();
            if (upper == u"AND" || upper == u"OR" || upper == u"NOT") {
                t.kind = Tok::Op;
                t.text = upper;
            }
            return true;
        }
        if (c == u'"' || c == u'\'' || c == u'[')
            return string(t, c == u'[' ? QChar(u']') : c, err);
        if (c == u'{')
            return dateLiteral(t, err);
        ++m_i;
        switch (c.unicode()) {
        case '(':
            t.kind = Tok::LParen;
            return true;
        case ')':
            t.kind = Tok::RParen;
            return true;
        case ',':
            t.kind = Tok::Comma;
            return true;
        case '.':
            t.kind = Tok::Dot;
            return true;
        default:
            break;
        }
        static const char *const twoChar[] = {"==", "!=", "<>", "<=", ">="};
        for (const char *op : twoChar) {
            if (c == QLatin1Char(op[0]) && m_i < m_s.size() && m_s.at(m_i) == QLatin1Char(op[1])) {
                ++m_i;
                t.kind = Tok::Op;
                t.text = QString::fromLatin1(op);
                return true;
            }
        }
        if (QStringLiteral("+-*/%=<>#$!").contains(c)) {
            t.kind = Tok::Op;
            t.text = c;
            return true;
        }
        err = tr("Unerwartetes Zeichen '%1' an Stelle %2").arg(c).arg(t.pos + 1);
        return false;
    }

private:
    // .T. .F. .Y. .N. .NULL. .AND. .OR. .NOT.
    bool dotWord(Token &t)
    {
        qsizetype j = m_i + 1;
        while (j < m_s.size() && m_s.at(j).isLetter())
            ++j;
        if (j >= m_s.size() || m_s.at(j) != u'.' || j == m_i + 1)
            return false;
        const QString w = m_s.mid(m_i + 1, j - m_i - 1).toUpper();
        if (w == u"T" || w == u"Y") {
            t.kind = Tok::Literal;
            t.value = Value(true);
        } else if (w == u"F" || w == u"N") {
            t.kind = Tok::Literal;
            t.value = Value(false);
        } else if (w == u"NULL") {
            t.kind = Tok::Literal;
            t.value = Value();
        } else if (w == u"AND" || w == u"OR" || w == u"NOT") {
            t.kind = Tok::Op;
            t.text = w;
        } else {
            return false;
        }
        m_i = j + 1;
        return true;
    }

    bool number(Token &t, QString &err)
    {
        const qsizetype start = m_i;
        while (m_i < m_s.size() && m_s.at(m_i).isDigit())
            ++m_i;
        bool fraction = false;
        if (m_i + 1 < m_s.size() && m_s.at(m_i) == u'.' && m_s.at(m_i + 1).isDigit()) {
            fraction = true;
            ++m_i;
            while (m_i < m_s.size() && m_s.at(m_i).isDigit())
                ++m_i;
        }
        if (m_i < m_s.size() && (m_s.at(m_i).isLetter() || m_s.at(m_i) == u'_')) {
            err = tr("Ungültige Zahl an Stelle %1").arg(start + 1);
            return false;
        }
        const QString text = m_s.mid(start, m_i - start);
        t.kind = Tok::Literal;
        bool ok = false;
        if (!fraction) {
            const qint64 n = text.toLongLong(&ok);
            if (ok) {
                t.value = Value(n);
                return true;
            }
        }
        t.value = Value(text.toDouble(&ok));
        return true;
    }

    bool string(Token &t, QChar close, QString &err)
    {
        const qsizetype start = m_i;
        const qsizetype end = m_s.indexOf(close, m_i + 1);
        if (end < 0) {
            err = tr("Text ohne Ende ab Stelle %1").arg(start + 1);
            return false;
        }
        t.kind = Tok::Literal;
        t.value = Value(m_s.mid(start + 1, end - start - 1));
        m_i = end + 1;
        return true;
    }

    bool dateLiteral(Token &t, QString &err)
    {
        const qsizetype start = m_i;
        const qsizetype end = m_s.indexOf(u'}', m_i + 1);
        if (end < 0) {
            err = tr("Datum ohne Ende ab Stelle %1").arg(start + 1);
            return false;
        }
        QString body = m_s.mid(start + 1, end - start - 1).trimmed();
        m_i = end + 1;
        t.kind = Tok::Literal;
        bool strict = false;
        if (body.startsWith(u'^')) {
            strict = true;
            body = body.mid(1).trimmed();
        }
        // {}, {//}, {  .  .    } and {^} are the empty date.
        QString bare = body;
        bare.remove(QRegularExpression(QStringLiteral("[./:\\s-]")));
        if (bare.isEmpty()) {
            t.value = Value(QDate());
            return true;
        }
        static const QRegularExpression iso(QStringLiteral(
            "^(\\d{4})[-/.](\\d{1,2})[-/.](\\d{1,2})(?:[ T,]+(\\d{1,2}):(\\d{2})(?::(\\d{2}))?)?$"));
        static const QRegularExpression german(QStringLiteral("^(\\d{1,2})\\.(\\d{1,2})\\.(\\d{4})$"));
        QRegularExpressionMatch m = iso.match(body);
        if (m.hasMatch()) {
            const QDate d(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
            if (d.isValid()) {
                if (m.captured(4).isEmpty()) {
                    t.value = Value(d);
                    return true;
                }
                const QTime time(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
                if (time.isValid()) {
                    t.value = Value(QDateTime(d, time));
                    return true;
                }
            }
        } else if (!strict && (m = german.match(body)).hasMatch()) {
            const QDate d(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
            if (d.isValid()) {
                t.value = Value(d);
                return true;
            }
        }
        err = tr("Ungültiges Datum {%1}").arg(m_s.mid(start + 1, end - start - 1));
        return false;
    }

    const QString &m_s;
    qsizetype m_i = 0;
};

} // namespace

// ---------------------------------------------------------------- syntax tree

struct Expression::Node
{
    enum Kind { Literal, Name, Field, Var, Neg, Not, And, Or, Binary, Call, Iif } kind = Literal;
    Value value;
    QString alias, name, op;
    const FunctionDef *fn = nullptr;
    std::vector<std::unique_ptr<Node>> kids;
    int height = 1;
};

namespace {

using Node = Expression::Node;
using NodePtr = std::unique_ptr<Node>;

class Parser
{
public:
    explicit Parser(const QString &s) : m_lex(s) {}

    NodePtr parseAll(QString &err)
    {
        if (!advance())
            return fail(err);
        NodePtr root = orExpr();
        if (root && m_tok.kind != Tok::End) {
            m_err = tr("Unerwartetes Zeichen an Stelle %1").arg(m_tok.pos + 1);
            root.reset();
        }
        if (!root)
            return fail(err);
        return root;
    }

private:
    NodePtr fail(QString &err)
    {
        err = m_err.isEmpty() ? tr("Syntaxfehler") : m_err;
        return nullptr;
    }

    bool advance() { return m_lex.next(m_tok, m_err); }

    bool isOp(const char *op) const { return m_tok.kind == Tok::Op && m_tok.text == QLatin1String(op); }

    static NodePtr make(Node::Kind k)
    {
        auto n = std::make_unique<Node>();
        n->kind = k;
        return n;
    }

    NodePtr binary(Node::Kind k, const QString &op, NodePtr l, NodePtr r)
    {
        NodePtr n = make(k);
        n->op = op;
        n->kids.push_back(std::move(l));
        n->kids.push_back(std::move(r));
        return measured(std::move(n));
    }

    // Sets the height of a node with its children; refuses a tree too high to evaluate.
    NodePtr measured(NodePtr n)
    {
        for (const NodePtr &k : n->kids)
            n->height = std::max(n->height, k->height + 1);
        if (n->height > kMaxTreeHeight) {
            m_err = tr("Ausdruck zu lang");
            return nullptr;
        }
        return n;
    }

    struct DepthGuard
    {
        int &d;
        explicit DepthGuard(int &depth) : d(depth) { ++d; }
        ~DepthGuard() { --d; }
    };

    bool tooDeep()
    {
        if (m_depth <= kMaxDepth)
            return false;
        m_err = tr("Ausdruck zu tief geschachtelt");
        return true;
    }

    bool isAnyOp(std::initializer_list<const char *> ops) const
    {
        for (const char *op : ops)
            if (isOp(op))
                return true;
        return false;
    }

    // One left-associative level: operands from `next`, joined while one of `ops` follows.
    NodePtr leftAssoc(std::initializer_list<const char *> ops, Node::Kind kind, NodePtr (Parser::*next)())
    {
        NodePtr l = (this->*next)();
        while (l && isAnyOp(ops)) {
            // Logical joins carry their kind alone; the other levels keep the operator text.
            const QString op = kind == Node::Binary ? m_tok.text : QString();
            if (!advance())
                return nullptr;
            NodePtr r = (this->*next)();
            if (!r)
                return nullptr;
            l = binary(kind, op, std::move(l), std::move(r));
        }
        return l;
    }

    NodePtr orExpr()
    {
        DepthGuard g(m_depth);
        if (tooDeep())
            return nullptr;
        return leftAssoc({"OR"}, Node::Or, &Parser::andExpr);
    }

    NodePtr andExpr() { return leftAssoc({"AND"}, Node::And, &Parser::notExpr); }

    NodePtr notExpr()
    {
        DepthGuard g(m_depth);
        if (tooDeep())
            return nullptr;
        if (isOp("NOT") || isOp("!")) {
            if (!advance())
                return nullptr;
            NodePtr operand = notExpr();
            if (!operand)
                return nullptr;
            NodePtr n = make(Node::Not);
            n->kids.push_back(std::move(operand));
            return measured(std::move(n));
        }
        return comparison();
    }

    NodePtr comparison()
    {
        return leftAssoc({"=", "==", "!=", "<>", "#", "<", "<=", ">", ">=", "$"}, Node::Binary, &Parser::additive);
    }

    NodePtr additive() { return leftAssoc({"+", "-"}, Node::Binary, &Parser::multiplicative); }

    NodePtr multiplicative() { return leftAssoc({"*", "/", "%"}, Node::Binary, &Parser::unary); }

    NodePtr unary()
    {
        DepthGuard g(m_depth);
        if (tooDeep())
            return nullptr;
        if (isOp("-") || isOp("+")) {
            const bool neg = isOp("-");
            if (!advance())
                return nullptr;
            NodePtr operand = unary();
            if (!operand || !neg)
                return operand;
            NodePtr n = make(Node::Neg);
            n->kids.push_back(std::move(operand));
            return measured(std::move(n));
        }
        return primary();
    }

    NodePtr primary()
    {
        switch (m_tok.kind) {
        case Tok::Literal: {
            NodePtr n = make(Node::Literal);
            n->value = m_tok.value;
            return advance() ? std::move(n) : nullptr;
        }
        case Tok::LParen: {
            if (!advance())
                return nullptr;
            NodePtr inner = orExpr();
            if (!inner)
                return nullptr;
            if (m_tok.kind != Tok::RParen) {
                m_err = tr("\")\" fehlt an Stelle %1").arg(m_tok.pos + 1);
                return nullptr;
            }
            return advance() ? std::move(inner) : nullptr;
        }
        case Tok::Ident:
            return name();
        case Tok::End:
            m_err = tr("Ausdruck endet unerwartet");
            return nullptr;
        default:
            m_err = tr("Unerwartetes Zeichen an Stelle %1").arg(m_tok.pos + 1);
            return nullptr;
        }
    }

    NodePtr name()
    {
        const QString first = m_tok.text;
        if (!advance())
            return nullptr;
        if (m_tok.kind == Tok::LParen)
            return call(first);
        if (m_tok.kind == Tok::Dot) {
            if (!advance())
                return nullptr;
            if (m_tok.kind != Tok::Ident) {
                m_err = tr("Feldname fehlt nach \"%1.\"").arg(first);
                return nullptr;
            }
            NodePtr n = make(first.compare(u"m", Qt::CaseInsensitive) == 0 ? Node::Var : Node::Field);
            n->alias = first;
            n->name = m_tok.text;
            return advance() ? std::move(n) : nullptr;
        }
        NodePtr n = make(Node::Name);
        n->name = first;
        return n;
    }

    NodePtr call(const QString &fname)
    {
        const QString lower = fname.toLower();
        std::vector<NodePtr> args;
        if (!advance())
            return nullptr;
        if (m_tok.kind != Tok::RParen) {
            while (true) {
                NodePtr arg = orExpr();
                if (!arg)
                    return nullptr;
                args.push_back(std::move(arg));
                if (m_tok.kind == Tok::Comma) {
                    if (!advance())
                        return nullptr;
                    continue;
                }
                if (m_tok.kind == Tok::RParen)
                    break;
                m_err = tr("\")\" fehlt an Stelle %1").arg(m_tok.pos + 1);
                return nullptr;
            }
        }
        if (!advance())
            return nullptr;
        NodePtr n;
        if (lower == u"iif") {
            if (args.size() != 3) {
                m_err = tr("iif() erwartet drei Argumente");
                return nullptr;
            }
            n = make(Node::Iif);
        } else {
            const FunctionDef *fn = findFunction(lower);
            if (!fn) {
                m_err = tr("Unbekannte Funktion: %1").arg(fname);
                return nullptr;
            }
            if (int(args.size()) < fn->minArgs || int(args.size()) > fn->maxArgs) {
                m_err = tr("%1(): falsche Anzahl von Argumenten").arg(lower);
                return nullptr;
            }
            n = make(Node::Call);
            n->fn = fn;
        }
        n->name = lower;
        n->kids = std::move(args);
        return measured(std::move(n));
    }

    Lexer m_lex;
    Token m_tok;
    QString m_err;
    int m_depth = 0;
};

// ---------------------------------------------------------------- evaluation

bool eval(const Node &n, const ExprScope &scope, Value &out, QString &err);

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
        if (scope.field(n.alias, n.name, out))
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
        return eval(*n.kids[cond.isBool() && cond.toBool() ? 1 : 2], scope, out, err);
    }
    case Node::Call: {
        std::vector<Value> values;
        values.reserve(n.kids.size());
        bool anyNull = false;
        for (const NodePtr &k : n.kids) {
            Value v;
            if (!eval(*k, scope, v, err))
                return false;
            anyNull = anyNull || v.isNull();
            values.push_back(std::move(v));
        }
        if (anyNull && n.fn->nullGivesNull) {
            out = Value();
            return true;
        }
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

// ---------------------------------------------------------------- tree access

namespace detail {

static_assert(int(ExprTreeNode::Iif) == int(Expression::Node::Iif), "the two trees name the same kinds");

static ExprTreeNode copyTree(const Expression::Node &n)
{
    ExprTreeNode t;
    t.kind = ExprTreeNode::Kind(int(n.kind));
    t.value = n.value;
    t.alias = n.alias;
    t.name = n.name;
    t.op = n.op;
    t.kids.reserve(n.kids.size());
    for (const auto &k : n.kids)
        t.kids.push_back(copyTree(*k));
    return t;
}

bool parseExprTree(const QString &text, ExprTreeNode &root, QString &err)
{
    // The same steps as Expression::parse.
    if (text.trimmed().isEmpty()) {
        err = tr("Leerer Ausdruck");
        return false;
    }
    Parser p(text);
    const NodePtr tree = p.parseAll(err);
    if (!tree)
        return false;
    root = copyTree(*tree);
    return true;
}

} // namespace detail

// ---------------------------------------------------------------- public

Expression::Expression() = default;
Expression::~Expression() = default;
Expression::Expression(const Expression &) = default;
Expression &Expression::operator=(const Expression &) = default;

Expression Expression::parse(const QString &text)
{
    Expression e;
    e.m_text = text;
    if (text.trimmed().isEmpty()) {
        e.m_error = tr("Leerer Ausdruck");
        return e;
    }
    Parser p(text);
    QString err;
    NodePtr root = p.parseAll(err);
    if (!root) {
        e.m_error = err;
        return e;
    }
    e.m_root = std::shared_ptr<const Node>(std::move(root));
    return e;
}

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
    if (!m_root) {
        r.error = m_error.isEmpty() ? tr("Leerer Ausdruck") : m_error;
        return r;
    }
    r.ok = eval(*m_root, scope, r.value, r.error);
    if (!r.ok)
        r.value = Value();
    return r;
}

ExprResult evaluate(const QString &text, const ExprScope &scope)
{
    return Expression::parse(text).evaluate(scope);
}

ExprResult evaluate(const QString &text)
{
    const ExprScope variablesOnly;
    return evaluate(text, variablesOnly);
}

Value evalValue(const QString &text, const ExprScope &scope)
{
    return evaluate(text, scope).value;
}

QStringList functionNames()
{
    QStringList names{QStringLiteral("iif")};
    for (const FunctionDef &f : kFunctions)
        names.append(QString::fromLatin1(f.name));
    names.sort();
    return names;
}

} // namespace kita
