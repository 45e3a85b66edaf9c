/*
 * Supplies the callable functions of the expression language as one table, kFunctions, whose rows
 * pair a name with argument counts, a flag and the code to run. findFunction looks up a row by
 * name, and functionNames lists the names in sorted order. A function takes its arguments from the
 * Args object through typed readers such as text, integer and date, then stores its result with
 * set; a return of false reports failure. Short functions stand in the table as lambdas, existing
 * helpers are bound through adapter templates, and longer ones are written out above it.
 */
#include "util/appcontext.h"
#include "util/dates.h"
#include "util/escape.h"
#include "util/expr_engine_p.h"
#include "util/globals.h"
#include "util/moneytext.h"
#include "util/params.h"
#include "util/strings.h"
#include "util/times.h"

#include <QHash>
#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

// The function library of the expression language.

namespace kita {

namespace exprengine {

namespace {

// Works from the right end: inserting at i leaves the positions further left unchanged, so the
// step of three stays right. "1234567" gets a point at 4, then at 1, and becomes "1.234.567". The
// text must hold bare digits, since a minus sign would be counted as one.
QString germanGrouped(QString digits)
{
    // Stopping before 0 keeps a point from the front of a text whose length is a multiple of
    // three, such as "123456".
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
    // The absolute value keeps the sign out of the grouping. The 'f' format writes a point
    // whatever the locale, so the text can be split at it below.
    QString s = QString::number(std::fabs(r), 'f', dec);
    // A minus needs at least one digit other than 0 in the rounded text, so -0.004 with two places
    // gives "0.00" and not "-0.00".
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

// Without a picture the value takes its plainText form, and "@!" gives that form in capitals.
// Other pictures that start with "@" fail; the rest are read as numeric pictures and need a
// number.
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
    // Places are counted behind the first point of the picture, so "9,999.99" gives two.
    int dec = 0;
    if (point >= 0)
        for (qsizetype i = point + 1; i < pic.size(); ++i)
            if (pic.at(i) == u'9' || pic.at(i) == u'#')
                ++dec;
    // The output uses German separators: the picture's point becomes a comma, and a comma anywhere
    // in it asks for points between the thousands. With "9,999.99", 1234.5 becomes "1.234,50".
    const QString s = fixedNumber(v.toDouble(), dec, u',', pic.contains(u','));
    // The length of the picture is the width of the field, sign and separators included. 12345.5
    // under "9,999.99" needs nine characters for "12.345,50" but has eight, so eight asterisks
    // come back instead of a cut number.
    if (s.size() > pic.size())
        return a.set(QString(pic.size(), u'*'));
    return a.set(s.rightJustified(pic.size(), u' '));
}

// The width defaults to 10 and the decimals to 0. Unlike transform, this writes a decimal point
// and no grouping.
bool fnStr(Args &a)
{
    double d = 0;
    int len = 10, dec = 0;
    if (!a.number(0, d) || (a.has(1) && !a.length(1, len)) || (a.has(2) && !a.integer(2, dec)))
        return false;
    // A width below 1 is raised so that there is room for a digit or an asterisk. The limit on dec
    // also bounds the number of passes below.
    len = std::max(len, 1);
    dec = std::clamp(dec, 0, 18);
    // Fewer decimals before giving up, as the run time does.
    for (int places = dec; places >= 0; --places) {
        // Each pass rounds the original d anew, so rounding errors do not add up. 123.456 in width
        // 5 with three decimals tries "123.456" and "123.46", then returns "123.5".
        const QString s = fixedNumber(d, places, u'.', false);
        if (s.size() <= len)
            return a.set(s.rightJustified(len, u' '));
    }
    // Reached when even the number without decimals is too wide: 12345 in width 3 gives "***".
    return a.set(QString(len, u'*'));
}

// Reads a number from the start of the text and ignores what follows it, so "12 kg" gives 12 and
// "abc" gives 0. A whole number comes back as an integer, one with decimals as a floating-point
// value.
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
    // any records digits before the separator, fraction digits behind it. Either is enough for a
    // number, so ",5" gives 0.5, while a lone sign gives 0.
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

// Integers stay integers, and amounts stay amounts unless dec is negative. Negative places round
// in front of the decimal point, so round(1250, -2) gives 1300.
bool fnRound(Args &a)
{
    int dec = 0;
    if (!a.integer(1, dec))
        return false;
    dec = std::clamp(dec, -15, 15);
    const Value &v = a.v[0];
    if (!v.isNumeric())
        return a.fail(0, "eine Zahl");
    // An integer has no decimals to round, and returning it as it is avoids the loss that a double
    // brings above 2^53.
    if (v.isInt() && dec >= 0)
        return a.set(v);
    // Amounts are rounded by Money itself, to four places at most, without a detour through
    // double.
    if (v.isMoney() && dec >= 0)
        return a.set(Value(v.toMoney().rounded(std::min(dec, 4))));
    double r = roundHalfAway(v.toDouble(), dec);
    // Scaling a very large number can leave the range of double; the unrounded value is used then.
    if (!std::isfinite(r))
        r = v.toDouble();
    // Rounding to tens or higher leaves a whole number, so an amount turns into an integer here. A
    // double stays a double.
    if (v.isInt() || (v.isMoney() && dec < 0))
        return a.set(Value(qint64(r)));
    return a.set(Value(r));
}

// Cuts the fraction off toward zero, so -2.7 gives -2 and not -3.
bool fnInt(Args &a)
{
    const Value &v = a.v[0];
    if (v.isInt())
        return a.set(v);
    // Dividing the units by the scale cuts an amount in the same way: -2.50 gives -2.
    if (v.isMoney())
        return a.set(Value(qint64(v.toMoney().units() / Money::kScale)));
    double d = 0;
    if (!a.number(0, d))
        return false;
    d = std::trunc(d);
    // The bound lies below 2^63, about 9.22e18, so the cast to qint64 is defined. The negated test
    // also turns NaN away, because comparisons with NaN are false.
    if (!(std::fabs(d) < 9e18))
        return a.fail(tr("Zahl zu groß"));
    return a.set(Value(qint64(d)));
}

bool fnAbs(Args &a)
{
    const Value &v = a.v[0];
    // The smallest qint64 has no positive counterpart in 64 bits, so it skips this branch and
    // comes back as a double from the end of the function.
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
    // The euro sign has code 128 in the 8-bit code page but U+20AC in Unicode, where 128 is a
    // control character. Codes 160 to 255 are the same in both and need no mapping.
    if (n == 128)
        return a.set(QStringLiteral("€"));
    return a.fail(tr("kein druckbares Zeichen"));
}

// Serves padl and padr. A text that is too long loses its right end in both cases: padl(12345, 3)
// gives "123". A short one is filled up, so padl(7, 3, "0") gives "007".
bool fnPad(Args &a, bool left)
{
    int len = 0;
    QString fill = QStringLiteral(" ");
    if (!a.length(1, len) || (a.has(2) && !a.text(2, fill)))
        return false;
    // Of a longer fill text the first character is used; an empty one falls back to a blank.
    const QChar ch = fill.isEmpty() ? QChar(u' ') : fill.at(0);
    const QString s = plainText(a.v[0]);
    if (len <= 0)
        return a.set(QString());
    if (s.size() >= len)
        return a.set(s.left(len));
    return a.set(left ? s.rightJustified(len, ch) : s.leftJustified(len, ch));
}

// Positions count from 1 while mid counts from 0, hence the start - 1 below. substr("Kita", 2, 2)
// gives "it", and a start behind the end gives an empty text.
bool fnSubstr(Args &a)
{
    QString s;
    int start = 1;
    if (!a.text(0, s) || !a.integer(1, start))
        return false;
    // A start below 1 is moved to 1 without shortening the requested length.
    start = std::max(start, 1);
    if (start > s.size())
        return a.set(QString());
    if (!a.has(2))
        return a.set(s.mid(start - 1));
    int len = 0;
    if (!a.integer(2, len))
        return false;
    // mid reads a negative length as "up to the end", so lengths of 0 and below have to be
    // answered here.
    return a.set(len <= 0 ? QString() : s.mid(start - 1, len));
}

// Returns the position of the wanted occurrence counted from 1, or 0 if there is none. An empty
// needle and an occurrence below 1 also give 0.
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
        // The search goes on one character behind the start of the last hit, so overlapping hits
        // count: at("aa", "aaaa", 2) gives 2. The initial -1 makes the first search begin at 0.
        pos = hay.indexOf(needle, pos + 1);
        if (pos < 0)
            return a.set(Value(0));
    }
    return a.set(Value(qint64(pos + 1)));
}

// start is the number of the first hit to replace, count the largest number of replacements. A
// negative count sets no limit and 0 leaves the text as it is. Without a third argument repl stays
// empty and the hits are deleted.
bool fnStrtran(Args &a)
{
    QString s, find, repl;
    int start = 1, count = -1;
    if (!a.text(0, s) || !a.text(1, find) || (a.has(2) && !a.text(2, repl)) ||
        (a.has(3) && !a.integer(3, start)) || (a.has(4) && !a.integer(4, count)))
        return false;
    // An empty search text would match at pos again and again without moving it, and the loop
    // would not end by itself.
    if (find.isEmpty())
        return a.set(s);
    QString result;
    qsizetype pos = 0;
    // seen counts the hits and done the replacements; they differ when start skips some.
    // strtran("abab", "a", "x", 2) copies the first "a", replaces the second and gives "abxb".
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
        // Checking inside the loop stops a long replacement with many hits before the whole text
        // has been built.
        if (result.size() > kMaxText)
            return a.fail(tr("Text zu lang"));
        // The position moves on in the source text, so inserted text is not searched again and
        // replacing "a" by "aa" comes to an end.
        pos = hit + find.size();
    }
    result += s.mid(pos);
    if (result.size() > kMaxText)
        return a.fail(tr("Text zu lang"));
    return a.set(result);
}

// A blank is the one character that starts a new word, and letters inside a word are lowered:
// "anna-maria MEIER" becomes "Anna-maria Meier".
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
    // The length is checked before the text is built, and in 64 bits, because a product of two
    // ints can overflow.
    if (qint64(s.size()) * n > kMaxText)
        return a.fail(tr("Text zu lang"));
    return a.set(s.repeated(n));
}

// Without arguments this is today's date as the application context gives it. With three, the day
// must exist, so date(2023, 2, 30) fails. One or two arguments lie within the table's range of 0
// to 3 and are turned away here.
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

// Mode 1 gives the same form as dtos; other modes give the form of fd4.
bool fnDtoc(Args &a)
{
    QDate d;
    int mode = 0;
    if (!a.date(0, d) || (a.has(1) && !a.integer(1, mode)))
        return false;
    return a.set(mode == 1 ? DateToSerial(d) : fd4(d));
}

// The reading of the text is left to strtotype with the type letter D, so this function has no
// rules of its own for date formats.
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
    // The table fixes Part at compile time: 0 for the year, 1 for the month and 2 for the day.
    return a.set(Value(Part == 0 ? d.year() : Part == 1 ? d.month() : d.day()));
}

// Returns the winning argument itself, with its type, so max(2, 3.5) gives 3.5 and max(1, 2) the
// integer 2. The test is strict, so on a tie the earlier argument stays. Types that cannot be
// compared make the call fail.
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

// Both limits belong to the range: between(5, 1, 5) is true.
bool fnBetween(Args &a)
{
    int lo = 0, hi = 0;
    if (!compareValues(a.v[0], a.v[1], lo, a.err) || !compareValues(a.v[0], a.v[2], hi, a.err))
        return false;
    return a.set(Value(lo >= 0 && hi <= 0));
}

// A null in front gives null as the result. Nulls in the list are skipped, so a list of nothing
// but nulls gives false.
bool fnInlist(Args &a)
{
    if (a.v[0].isNull())
        return a.set(Value());
    for (int i = 1; i < a.count(); ++i) {
        if (a.v[i].isNull())
            continue;
        bool eq = false;
        // The list entry is the right-hand side of a comparison by beginning, so inlist("Meier",
        // "Me") is true. The search ends at the first match: an entry of another type fails the
        // call if it comes before the match and goes unnoticed behind it.
        if (!looseEqual(a.v[0], a.v[i], eq, a.err))
            return false;
        if (eq)
            return a.set(Value(true));
    }
    return a.set(Value(false));
}

// The third argument has two readings: a number is the length, a text is the connector, and a
// length may then follow as the fourth. With two arguments the connector is a blank and the length
// 0.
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
    // A missing length is passed on as 0, here and in the other adapters that take one.
    int len = 0;
    if (a.has(1) && !a.length(1, len))
        return false;
    return a.set(F(a.v[0], len));
}

// The helper is a template argument, so each one gets its own adapter with the signature a table
// row takes. The parameter type must match the helper's, and it picks the fitting one where a
// helper is overloaded.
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

// The argument may be missing, and F then receives an invalid QDate. Helpers bound to rows with a
// minimum of 0 arguments have to cope with that.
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

// A row holds the name, the fewest and most arguments, a flag and the code. Code reads arguments
// up to the fewest count without asking a.has(), as fnBetween does with a.v[2], so lowering that
// number needs a check in the function. Names must be in lower case and unique for findFunction.
// In the lambdas && steers the flow: a reader that returns false skips a.set, and false is
// returned.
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
         // QString::left returns the whole text for a negative count, so counts of 0 and below are
         // answered with an empty text.
         return a.text(0, s) && a.integer(1, n) && a.set(n <= 0 ? QString() : s.left(n));
     }},
    {"right", 2, 2, true,
     [](Args &a) {
         QString s;
         int n = 0;
         // The same guard as in left, since QString::right treats a negative count alike.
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
         // Without a second argument ntostr receives -1 as the number of places.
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
         // The value is put in double quotes unless the second argument gives another text.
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
         // getparam, getnumparam and getparamcount share "#" as the default separator. Keep them
         // equal, or counting and reading would split the same text differently.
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
         // The ten values go over by position, so the argument order in an expression is the
         // parameter order of FormatAnschrift.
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
         // Two forms share this name: two arguments are year and month, a single one is a date.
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
         // A date or date-time goes to the date form of the helper; other values have to be
         // readable as a whole year.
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
         // Without a second argument r stays an invalid QDate and reaches getAlter like that;
         // getalterstr works the same way.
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
    // The short text of a payer's pay kind, as the lists of due fees show it
    {"getzabez", 1, 1, false, textOnly<getZABez>},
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
         // An omitted pattern reaches FormatTime as an empty text.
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

} // namespace

// The lookup is exact, so the caller must pass the name in lower case. An unknown name gives
// nullptr. The pointer leads into the constant table and must not be deleted.
const FunctionDef *findFunction(const QString &lowerName)
{
    // Built on the first call; C++ makes this initialization thread-safe, and later calls just
    // read the index. Of two rows with the same name the later one would win, because insert
    // replaces the entry.
    static const QHash<QString, const FunctionDef *> index = [] {
        QHash<QString, const FunctionDef *> h;
        for (const FunctionDef &f : kFunctions)
            h.insert(QString::fromLatin1(f.name), &f);
        return h;
    }();
    return index.value(lowerName, nullptr);
}

} // namespace exprengine

QStringList functionNames()
{
    // iif has no row in the table, so it is added by hand. Aliases such as allt and alltrim appear
    // as separate names.
    QStringList names{QStringLiteral("iif")};
    for (const exprengine::FunctionDef &f : exprengine::kFunctions)
        names.append(QString::fromLatin1(f.name));
    names.sort();
    return names;
}

} // namespace kita
