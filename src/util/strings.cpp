/*
 * Turns typed values into German text and reads such text back, and adds small helpers for
 * joining, trimming, masking and searching strings. The conversions branch on the one-letter code
 * from Value::type(); typetostr gives the general text form, astr the compact one, and strtotype
 * goes the other way, through text unless both sides are numeric. Most helpers first bring their
 * input through textOf or trimBlanks, so null and blank input end up as the same empty text. No
 * state is kept between calls; getNextStrVar alone carries a position, in a variable of its
 * caller.
 */
#include "util/strings.h"

#include <QStringEncoder>
#include <QTime>
#include <cmath>

namespace kita {

namespace detail {

// Strips only the blank U+0020; tabs and line breaks stay, unlike with QString::trimmed(). Text
// without outer blanks is returned itself, without building a new string.
QString trimBlanks(const QString &s)
{
    qsizetype b = 0;
    qsizetype e = s.size();
    while (b < e && s.at(b) == u' ')
        ++b;
    while (e > b && s.at(e - 1) == u' ')
        --e;
    return (b == 0 && e == s.size()) ? s : s.mid(b, e - b);
}

// Null becomes empty text here, whereas astr would make it "0"; the joiners below rely on this to
// leave out missing parts.
QString textOf(const Value &v)
{
    return v.isString() ? trimBlanks(v.toString()) : (v.isNull() ? QString() : trimBlanks(typetostr(v)));
}

// Empty text counts as blank too, since the loop then finds nothing to object to.
bool isBlankText(const QString &s)
{
    for (QChar c : s) {
        if (c != u' ' && c != u'\t' && c != u'\r' && c != u'\n')
            return false;
    }
    return true;
}

// Reads the number at the start of a text (after blanks): optional sign, digits
// and one decimal separator. A run holding both "." and "," takes the last one
// as the decimal separator and drops the other (thousands points).
double leadingNumber(QStringView text, bool *found)
{
    // "1.234,56 EUR" gives the run "1.234,56", whose last separator is the comma, so the result is
    // 1234.56. A lone point is taken as decimal: "1.234" is 1.234, not 1234.
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && (text[i] == u' ' || text[i] == u'\t'))
        ++i;
    bool neg = false;
    if (i < n && (text[i] == u'-' || text[i] == u'+')) {
        neg = text[i] == u'-';
        ++i;
    }
    const qsizetype start = i;
    while (i < n && (text[i].isDigit() || text[i] == u'.' || text[i] == u','))
        ++i;
    QString run = text.mid(start, i - start).toString();
    if (found)
        *found = false;
    // A run of separators alone, such as "-.,", is no number: the result is 0.0 and *found stays
    // false, which tells it from a real zero.
    bool anyDigit = false;
    for (QChar c : run)
        anyDigit = anyDigit || c.isDigit();
    if (!anyDigit)
        return 0.0;
    const qsizetype lastDot = run.lastIndexOf(u'.');
    const qsizetype lastComma = run.lastIndexOf(u',');
    const qsizetype dec = std::max(lastDot, lastComma);
    QString digits;
    for (qsizetype k = 0; k < run.size(); ++k) {
        if (run[k].isDigit())
            digits += run[k];
        else if (k == dec)
            digits += u'.';
    }
    // "12," and ",5" leave a point at the edge; they are brought to "12" and "0.5" before the
    // conversion.
    if (digits.endsWith(u'.'))
        digits.chop(1);
    if (digits.startsWith(u'.'))
        digits.prepend(u'0');
    bool ok = false;
    const double d = digits.toDouble(&ok);
    if (!ok)
        return 0.0;
    if (found)
        *found = true;
    return neg ? -d : d;
}

namespace {

// n (0 <= n < 10^width) as width digits with leading zeros, at out; the place after them.
QChar *putDigits(QChar *out, int n, int width)
{
    // Filled from the last place backwards, because n % 10 yields the lowest digit first: 7 at
    // width 2 writes 7, then 0.
    for (int i = width - 1; i >= 0; --i, n /= 10)
        out[i] = QChar(char16_t(u'0' + n % 10));
    return out + width;
}

} // namespace

// Written digit by digit: dates are formatted for every field of every change logged.
QString germanDate(const QDate &d)
{
    if (!d.isValid())
        return QString();
    int year = 0, month = 0, day = 0;
    d.getDate(&year, &month, &day);
    // The quick path below has room for exactly four digits of year; other years take the slower
    // formatting, which can grow.
    if (year < 1 || year > 9999)
        return QStringLiteral("%1.%2.%3")
            .arg(day, 2, 10, QChar(u'0'))
            .arg(month, 2, 10, QChar(u'0'))
            .arg(year, 4, 10, QChar(u'0'));
    // The buffer starts uninitialized, so all ten places must be written: 2 + 1 + 2 + 1 + 4.
    QString out(10, Qt::Uninitialized);
    QChar *p = putDigits(out.data(), day, 2);
    *p++ = u'.';
    p = putDigits(p, month, 2);
    *p++ = u'.';
    putDigits(p, year, 4);
    return out;
}

QString germanDateTime(const QDateTime &dt)
{
    if (!dt.isValid() || !dt.date().isValid())
        return QString();
    const QTime t = dt.time();
    QString out = germanDate(dt.date());
    const qsizetype at = out.size();
    // Nine more places: the blank and "hh:mm:ss". The data pointer is taken only after the resize,
    // which may move the buffer.
    out.resize(at + 9);
    QChar *p = out.data() + at;
    *p++ = u' ';
    p = putDigits(p, t.hour(), 2);
    *p++ = u':';
    p = putDigits(p, t.minute(), 2);
    *p++ = u':';
    putDigits(p, t.second(), 2);
    return out;
}

// Pads but never cuts: text longer than len comes back whole, and a len of 0 or less means no
// padding.
QString padRight(const QString &s, int len)
{
    return (len > 0 && s.size() < len) ? s.leftJustified(len, u' ') : s;
}

// Fixed decimals with a decimal comma, no thousands points.
static QString fixedComma(double v, int decimals)
{
    const double r = roundHalfAway(v, decimals);
    // A negative zero is replaced by 0.0, so that a tiny negative amount that rounds to zero reads
    // "0,00" and not "-0,00".
    QString s = QString::number(r == 0.0 ? 0.0 : r, 'f', decimals);
    s.replace(u'.', u',');
    return s;
}

// Rounds and formats within Money, without a detour through double, so large amounts keep their
// last digits.
QString moneyComma(Money m, int decimals)
{
    QString s = m.rounded(decimals).toPlainString(decimals);
    s.replace(u'.', u',');
    return s;
}

} // namespace detail

using namespace detail;

// Numbers as they are, money exactly, texts read as numbers.
static double v_toDouble(const Value &v)
{
    if (v.isString())
        return leadingNumber(v.toString(), nullptr);
    return v.toDouble();
}

// Below 1e15 a double holds every whole number exactly and fits qint64. Infinity equals its own
// floor and has to be excluded by isfinite.
static bool isWholeDouble(double d)
{
    return std::isfinite(d) && std::floor(d) == d && std::fabs(d) < 1e15;
}

static QString wholeText(double d)
{
    const double r = roundHalfAway(d, 0);
    // The cast to qint64 is made only inside this bound; larger values, and NaN, for which the
    // comparison is false, are formatted as doubles with 15 significant digits.
    if (std::fabs(r) < 1e15)
        return QString::number(qint64(r));
    return QString::number(r, 'g', 15);
}

// Compact form: null and false are "0", true is "1", and numbers and money are rounded to whole
// ones. Use typetostr where decimals matter.
QString astr(const Value &v, int len)
{
    QString s;
    switch (v.type().unicode()) {
    case 'X':
        s = QStringLiteral("0");
        break;
    case 'C':
    case 'M':
        s = trimBlanks(v.toString());
        break;
    case 'I':
        s = QString::number(v.toInt());
        break;
    case 'L':
        s = v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
        break;
    case 'Y':
        // Rounding comes before the integer division, which would otherwise cut decimals off: 2.60
        // must give 3, not 2.
        s = QString::number(v.toMoney().rounded(0).units() / Money::kScale);
        break;
    case 'N':
        s = wholeText(v.toDouble());
        break;
    default:
        // Dates and date-times arrive here. typetostr calls back into astr only for 'I' and whole
        // 'N', which are handled above, so the two cannot recurse endlessly.
        s = trimBlanks(typetostr(v));
        break;
    }
    return padRight(s, len);
}

// Compares the finished text, so null, false, a number that rounds to 0 and the text "0" all
// become empty. Padding comes last; with a len the result is then blanks.
QString astrnn(const Value &v, int len)
{
    QString s = astr(v);
    if (s == u"0")
        s.clear();
    return padRight(s, len);
}

QString typetostr(const Value &v)
{
    switch (v.type().unicode()) {
    case 'L':
        return v.toBool() ? QStringLiteral(".T.") : QStringLiteral(".F.");
    case 'D':
        return germanDate(v.toDate());
    case 'T':
        return germanDateTime(v.toDateTime());
    case 'I':
        return astr(v);
    case 'N': {
        const double d = v.toDouble();
        if (isWholeDouble(d))
            return astr(v);
        // NaN and infinity have no text form and give an empty string.
        if (!std::isfinite(d))
            return QString();
        return fixedComma(d, 4).rightJustified(14, u' ');
    }
    case 'Y':
        return moneyComma(v.toMoney(), 2).rightJustified(12, u' ');
    case 'C':
    case 'M':
        return trimBlanks(v.toString());
    default:
        return QString();
    }
}

// Shows two decimals where typetostr has four for 'N', and adds the euro sign to money; neither is
// padded.
QString outputtext(const Value &v)
{
    if (v.type() == u'N' && std::isfinite(v.toDouble()) && !isWholeDouble(v.toDouble()))
        return fixedComma(v.toDouble(), 2);
    if (v.type() == u'Y')
        return moneyComma(v.toMoney(), 2) + QStringLiteral(" €");
    return typetostr(v).trimmed();
}

QString typetodispstr(const Value &v)
{
    // Must come before the isempty test: false counts as empty there and would give an empty text
    // instead of "nein".
    if (v.isBool())
        return v.toBool() ? QStringLiteral("ja") : QStringLiteral("nein");
    if (isempty(v))
        return QString();
    return trimBlanks(typetostr(v));
}

// Dates alone get the ISO form, and an invalid one gives empty text; values that are not dates
// keep the form of typetostr.
QString typetoJSONstr(const Value &v)
{
    if (v.isDate()) {
        const QDate d = v.toDate();
        return d.isValid() ? d.toString(QStringLiteral("yyyy-MM-dd")) : QString();
    }
    return typetostr(v);
}

static QDate parseDateText(const QString &raw)
{
    const QString t = trimBlanks(raw);
    // The length test comes first, as at(4) and at(7) need that many characters. Only the first
    // ten are parsed, so a time behind the date does no harm.
    if (t.size() >= 10 && t.at(4) == u'-' && t.at(7) == u'-') {
        const QDate d = QDate::fromString(t.left(10), QStringLiteral("yyyy-MM-dd"));
        return d.isValid() ? d : QDate();
    }
    // dd.mm.yyyy; one-digit day and month are read as well.
    const QString head = t.section(u' ', 0, 0);
    const QStringList parts = head.split(u'.');
    if (parts.size() != 3)
        return QDate();
    bool okD = false, okM = false, okY = false;
    const int day = parts[0].toInt(&okD);
    const int month = parts[1].toInt(&okM);
    const int year = parts[2].toInt(&okY);
    // The year must have four characters: "1.2.2024" is read, "1.2.24" gives an invalid date.
    if (!okD || !okM || !okY || parts[2].size() != 4)
        return QDate();
    const QDate d(year, month, day);
    return d.isValid() ? d : QDate();
}

static QDateTime parseDateTimeText(const QString &raw)
{
    const QString t = trimBlanks(raw);
    const QDate d = parseDateText(t);
    if (!d.isValid())
        return QDateTime();
    QString rest;
    // In ISO form the character at index 10 is skipped whatever it is, so both "2024-03-05T08:30"
    // and the same with a blank work.
    if (t.size() > 10 && t.at(4) == u'-')
        rest = t.mid(11);
    else
        rest = t.section(u' ', 1).trimmed();
    rest = trimBlanks(rest);
    QTime time(0, 0);
    if (!rest.isEmpty()) {
        const QStringList hms = rest.split(u':');
        // Minutes and seconds start as good because they may be missing: "8" is 08:00:00. Of the
        // seconds two characters are read, which drops a fraction. A time that cannot be read
        // leaves midnight and keeps the date.
        bool okH = false, okM = true, okS = true;
        const int h = hms.value(0).toInt(&okH);
        const int m = hms.size() > 1 ? hms[1].toInt(&okM) : 0;
        const int s = hms.size() > 2 ? hms[2].left(2).toInt(&okS) : 0;
        if (okH && okM && okS && QTime::isValid(h, m, s))
            time = QTime(h, m, s);
    }
    return QDateTime(d, time);
}

// A whole number rounded half away from zero; null beyond the 64-bit range.
static Value wholeValue(double d)
{
    const double r = roundHalfAway(d, 0);
    // As a double the upper constant is 2^63, one more than qint64 can hold, hence >=. The lower
    // bound -2^63 itself still fits, hence a plain <. Both tests must precede the cast.
    if (!std::isfinite(r) || r >= 9223372036854775807.0 || r < -9223372036854775807.0)
        return Value();
    return Value(qint64(r));
}

// Converts to the type of the given letter, in either case. A number outside the range of 'I' or
// 'Y' yields null instead of a wrapped value, so callers should expect a null result.
Value strtotype(const Value &v, QChar type)
{
    const QChar want = type.toUpper();
    const QChar have = v.type();
    if (have == want)
        return v;
    const bool numWant = want == u'N' || want == u'I' || want == u'Y';
    // Numbers convert directly, as the text form would round them to four decimals, or money to
    // two.
    if (numWant && v.isNumeric()) {
        if (want == u'N')
            return Value(v.toDouble());
        if (want == u'Y')
            return v.isBool() || Money::inRange(v.toDouble()) ? Value(v.toMoney()) : Value();
        // Money goes to a whole number by its own units and not through double, so large amounts
        // stay exact.
        if (v.isMoney())
            return Value(qint64(v.toMoney().rounded(0).units() / Money::kScale));
        return wholeValue(v.toDouble());
    }
    // Both forms are needed: the parsers get the trimmed t, while memo and character results keep
    // text with its outer blanks.
    const QString text = v.isString() ? v.toString() : typetostr(v);
    const QString t = trimBlanks(text);
    switch (want.unicode()) {
    case 'L':
        return Value(t.toUpper() == u".T." || t == u"1");
    case 'D':
        return Value(parseDateText(t));
    case 'T':
        return Value(parseDateTimeText(t));
    case 'N':
        return Value(leadingNumber(t, nullptr));
    case 'I':
        return wholeValue(leadingNumber(t, nullptr));
    case 'Y': {
        const double d = leadingNumber(t, nullptr);
        return Money::inRange(d) ? Value(Money::fromDouble(d)) : Value();
    }
    case 'M':
        return Value::memo(text);
    default:
        return Value(text);
    }
}

// Zero, false, blank text and the date 1.1.0001 count as empty just like null. Code that must tell
// 0 from a missing value cannot use this.
bool isempty(const Value &v)
{
    switch (v.type().unicode()) {
    case 'X':
        return true;
    case 'L':
        return !v.toBool();
    case 'I':
        return v.toInt() == 0;
    case 'N':
        return v.toDouble() == 0.0;
    case 'Y':
        return v.toMoney().isZero();
    case 'D': {
        const QDate d = v.toDate();
        return !d.isValid() || d == QDate(1, 1, 1);
    }
    case 'T': {
        const QDateTime dt = v.toDateTime();
        return !dt.isValid() || !dt.date().isValid() || dt.date() == QDate(1, 1, 1);
    }
    default:
        return isBlankText(v.toString());
    }
}

bool nullorempty(const Value &v)
{
    return isempty(v);
}

// Strict: only true, the number 1 and the text "1" count. 2, ".T." and dates are all false, so
// this is not the opposite of isempty.
bool istrue(const Value &v)
{
    switch (v.type().unicode()) {
    case 'X':
        return false;
    case 'L':
        return v.toBool();
    case 'I':
        return v.toInt() == 1;
    case 'N':
        return v.toDouble() == 1.0;
    case 'Y':
        return v.toMoney() == Money::fromWhole(1);
    case 'C':
    case 'M':
        return trimBlanks(v.toString()) == u"1";
    default:
        return false;
    }
}

Value nevl(const Value &v, const Value &alt)
{
    return isempty(v) ? alt : v;
}

// Text is reduced to its digits, numbers are first made whole by astr: "A-12/3" with len 5 gives
// "00123", and null gives "00000".
QString strnull(const Value &v, int len)
{
    QString s;
    if (v.isNumeric() || v.isNull() || v.isBool()) {
        s = astr(v);
    } else {
        const QString t = v.isString() ? v.toString() : typetostr(v);
        for (QChar c : t) {
            if (c >= u'0' && c <= u'9')
                s += c;
        }
    }
    // Too long a text keeps its left part: "12345" at len 3 is "123". A len of 0 leaves the text
    // as it is.
    if (len > 0)
        s = s.size() > len ? s.left(len) : s.rightJustified(len, u'0');
    return s;
}

QString ntostr(const Value &n, int dec, bool noNull)
{
    // A negative dec means up to six places; more than twelve are not given.
    const int places = dec < 0 ? 6 : std::min(dec, 12);
    const double d = v_toDouble(n);
    QString s = fixedComma(d, places);
    // Zeros are cut only behind a comma: 1.5 goes from "1,500000" to "1,5", while a whole "100"
    // without decimals must keep its zeros.
    if (s.contains(u',')) {
        while (s.endsWith(u'0'))
            s.chop(1);
        if (s.endsWith(u','))
            s.chop(1);
    }
    if (s == u"-0")
        s = QStringLiteral("0");
    if (s == u"0" && noNull)
        return QString();
    return s;
}

int LToNum(const Value &flag)
{
    return istrue(flag) ? 1 : 0;
}

QString LToNumStr(const Value &flag)
{
    return istrue(flag) ? QStringLiteral("1") : QStringLiteral("0");
}

QString LToStr(const Value &flag)
{
    return istrue(flag) ? QStringLiteral("true") : QStringLiteral("false");
}

QString LToT(const Value &flag)
{
    return istrue(flag) ? QStringLiteral("T") : QString();
}

QString TrueToJa(const Value &flag)
{
    // Two blanks for false, so that the result is two characters wide either way.
    return istrue(flag) ? QStringLiteral("JA") : QStringLiteral("  ");
}

QString TrueToJaNein(const Value &flag)
{
    return istrue(flag) ? QStringLiteral("Ja") : QStringLiteral("Nein");
}

QString TrueToX(const Value &flag)
{
    return istrue(flag) ? QStringLiteral("x") : QStringLiteral(" ");
}

// A joiner or prefix as given (not trimmed).
static QString rawText(const Value &v)
{
    if (v.isString())
        return v.toString();
    return v.isNull() ? QString() : typetostr(v);
}

// conn appears only between two non-empty parts: "A" and "B" with ", " give "A, B", while "A" and
// null give just "A". The parts are trimmed, conn is used as given.
QString cwc(const Value &t1, const Value &t2, const QString &conn, int len)
{
    const QString a = textOf(t1);
    const QString b = textOf(t2);
    QString s;
    if (!a.isEmpty() && !b.isEmpty())
        s = a + conn + b;
    else
        s = a.isEmpty() ? b : a;
    return padRight(s, len);
}

QString cwc(const Value &t1, const Value &t2, int len)
{
    return cwc(t1, t2, QStringLiteral(" "), len);
}

QString cwk(const Value &t1, const Value &t2, int len)
{
    return cwc(t1, t2, QStringLiteral(", "), len);
}

QString cwcr(const Value &t1, const Value &t2, int len)
{
    return cwc(t1, t2, QStringLiteral("\r"), len);
}

QString cwcrlf(const Value &t1, const Value &t2, int len)
{
    return cwc(t1, t2, QStringLiteral("\r\n"), len);
}

// The prefix goes in only if there is text behind it, and keeps its own blanks, so ", " still
// separates. Empty text with a len still gives a field of blanks.
QString cif(const Value &prefix, const Value &text, int len)
{
    const QString t = textOf(text);
    return padRight(t.isEmpty() ? QString() : rawText(prefix) + t, len);
}

QString allcif(const Value &prefix, const Value &text, const Value &suffix)
{
    const QString t = textOf(text);
    return t.isEmpty() ? QString() : rawText(prefix) + t + rawText(suffix);
}

QString cifk(const Value &text, int len)
{
    return cif(QStringLiteral(", "), text, len);
}

QString wrap(const Value &text, const QString &ch)
{
    const QString t = textOf(text);
    return t.isEmpty() ? QString() : ch + t + ch;
}

// Removes from the end everything up to code 32, thus line breaks, tabs and other control
// characters as well as blanks. The start is left alone.
QString rtcr(const QString &text)
{
    qsizetype e = text.size();
    while (e > 0 && text.at(e - 1).unicode() <= 32)
        --e;
    return text.left(e);
}

QString alltcr(const QString &text)
{
    return trimBlanks(rtcr(text));
}

QString alltchar(const QString &text, const QString &ch)
{
    QString s = text;
    bool changed = true;
    // Each pass takes at most one blank or one whole ch from either end, so mixtures go layer by
    // layer: "- -a -" with "-" becomes " -a ", "-a", then "a". The loop ends with the first pass
    // that removes nothing.
    while (changed && !s.isEmpty()) {
        changed = false;
        if (s.startsWith(u' ')) {
            s.remove(0, 1);
            changed = true;
        } else if (!ch.isEmpty() && s.startsWith(ch)) {
            s.remove(0, ch.size());
            changed = true;
        }
        if (s.endsWith(u' ')) {
            s.chop(1);
            changed = true;
        } else if (!ch.isEmpty() && s.endsWith(ch)) {
            s.chop(ch.size());
            changed = true;
        }
    }
    return s;
}

// Every CR LF, LF CR, CR or LF as repl.
static QString replaceLineBreaks(const QString &text, const QString &repl)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'\r' || c == u'\n') {
            if (i + 1 < text.size()) {
                const QChar n = text.at(i + 1);
                // Only two different characters form one break: CR LF gives one repl, LF LF gives
                // two, which keeps empty lines countable.
                if ((n == u'\r' || n == u'\n') && n != c)
                    ++i;
            }
            out += repl;
        } else {
            out += c;
        }
    }
    return out;
}

QString crtosp(const QString &text, int len)
{
    return padRight(trimBlanks(replaceLineBreaks(text, QStringLiteral(" "))), len);
}

QString acrtos(const QString &text, int len)
{
    return crtosp(text, len);
}

QString crtostr(const QString &text, const QString &repl, int len)
{
    // Trailing breaks are removed before the replacement, otherwise "A" with a line end would
    // finish with repl. Leading breaks do become repl.
    return padRight(trimBlanks(replaceLineBreaks(rtcr(text), repl)), len);
}

// Takes off one marker per end, not repeated ones, and each end on its own even if the other has
// none. An empty endC means the same marker on both sides.
QString strip(const QString &text, const QString &c, const QString &endC)
{
    QString s = trimBlanks(text);
    const QString e = endC.isEmpty() ? c : endC;
    if (!c.isEmpty() && s.startsWith(c))
        s.remove(0, c.size());
    if (!e.isEmpty() && s.endsWith(e))
        s.chop(e.size());
    return s;
}

QString striptran(const QString &text, const QString &stripText, const QString &tran, int len)
{
    // The outer markers must go before the replacement, or they would turn into tran as well:
    // ";a;b;" with ";" and ", " gives "a, b".
    QString s = strip(text, stripText, stripText);
    if (!stripText.isEmpty())
        s.replace(stripText, tran);
    return padRight(s, len);
}

QString strtoord(const QString &text)
{
    // Codes of the Windows code page, so that every character has three digits.
    QStringEncoder enc("windows-1252");
    // Latin-1 stands in when Qt offers no converter of that name. The cast to uchar below keeps
    // codes from 128 up positive where char is signed: "ä" is "228".
    const QByteArray bytes = enc.isValid() ? QByteArray(enc.encode(text)) : text.toLatin1();
    QString s;
    s.reserve(bytes.size() * 3);
    for (char b : bytes)
        s += QStringLiteral("%1").arg(uint(uchar(b)), 3, 10, QChar(u'0'));
    return s;
}

QString hidewithchar(const QString &text, int keepL, int keepR, const QString &ch)
{
    const QString t = trimBlanks(text);
    keepL = std::max(keepL, 0);
    keepR = std::max(keepR, 0);
    // With nothing between the kept ends the text comes back unmasked; this also keeps the repeat
    // count below positive. "DE12345678" with 2 and 3 gives "DE*****678".
    if (t.size() <= keepL + keepR)
        return t;
    const QString mask = ch.isEmpty() ? QStringLiteral("*") : ch;
    return t.left(keepL) + mask.repeated(t.size() - keepL - keepR) + t.right(keepR);
}

// QChar::isDigit also accepts digits of other scripts; the checks below mean 0-9 only.
static bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

bool isdigitstr(const QString &text)
{
    if (text.isEmpty())
        return false;
    for (QChar c : text) {
        if (!isAsciiDigit(c))
            return false;
    }
    return true;
}

bool hasalphachar(const QString &text)
{
    for (QChar c : text) {
        if (c.isLetter())
            return true;
    }
    return false;
}

bool hasdigitchar(const QString &text)
{
    for (QChar c : text) {
        if (isAsciiDigit(c))
            return true;
    }
    return false;
}

bool isalphanum(const QString &text, const QString &extra)
{
    if (text.isEmpty())
        return false;
    for (QChar c : text) {
        const QChar l = c.toLower();
        // The character is compared in lower case, so letters in extra must be lower case to
        // match. Umlauts count only if extra names them.
        if (!isAsciiDigit(l) && !(l >= u'a' && l <= u'z') && !extra.contains(l))
            return false;
    }
    return true;
}

// Checks the shape alone, "dd.mm.yy" or "dd.mm.yyyy": "99.99.9999" passes, so a true result does
// not promise a valid date.
bool isdatestr(const QString &text)
{
    if (text.size() != 8 && text.size() != 10)
        return false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (i == 2 || i == 5) {
            if (text.at(i) != u'.')
                return false;
        } else if (!isAsciiDigit(text.at(i))) {
            return false;
        }
    }
    return true;
}

bool isdigitwithspecialchar(const QString &text)
{
    static const QString specials = QStringLiteral("-+_/\\.");
    bool digit = false;
    bool special = false;
    for (QChar c : text) {
        if (isAsciiDigit(c))
            digit = true;
        else if (specials.contains(c))
            special = true;
        else
            return false;
    }
    // Needs at least one digit and one of the special characters; empty text is therefore false.
    return digit && special;
}

int isFindStr(const QString &find, const QString &text)
{
    return (!find.isEmpty() && text.contains(find)) ? 1 : 0;
}

double extval(const QString &text, bool fromBehind)
{
    auto inRun = [](QChar c) { return isAsciiDigit(c) || c == u',' || c == u'.'; };
    // The runs of digits, commas and points that hold a digit.
    QString chosen;
    qsizetype i = 0;
    while (i < text.size()) {
        if (!inRun(text.at(i))) {
            ++i;
            continue;
        }
        const qsizetype b = i;
        while (i < text.size() && inRun(text.at(i)))
            ++i;
        const QString run = text.mid(b, i - b);
        // Skips punctuation: in "Art. 12,50 bis 20" the point after "Art" is a run without digits.
        // The result is 12.5 from the front and, as the last run wins, 20 with fromBehind.
        if (!hasdigitchar(run))
            continue;
        chosen = run;
        if (!fromBehind)
            break;
    }
    if (chosen.isEmpty())
        return 0.0;
    // Points count as decimal commas; the number ends at a second separator.
    QString num;
    bool sep = false;
    for (QChar c : chosen) {
        if (isAsciiDigit(c)) {
            num += c;
        } else {
            // Unlike leadingNumber, there are no thousands points here: "1.234,56" stops at the
            // comma and gives 1.234. A sign is not read either.
            if (sep)
                break;
            sep = true;
            num += u'.';
        }
    }
    if (num.startsWith(u'.'))
        num.prepend(u'0');
    if (num.endsWith(u'.'))
        num.chop(1);
    return num.toDouble();
}

int extractXLSCol(const QString &text)
{
    auto letter = [&](qsizetype i) -> int {
        if (i >= text.size())
            return 0;
        const QChar c = text.at(i).toUpper();
        return (c >= u'A' && c <= u'Z') ? c.unicode() - u'A' + 1 : 0;
    };
    const int first = letter(0);
    if (first == 0)
        return 0;
    const int second = letter(1);
    // Counts columns from 1: "AB12" is 26 * 1 + 2 = 28. Letters after the second are ignored, and
    // 0 means that the text does not start with a letter.
    return second == 0 ? first : 26 * first + second;
}

// Finds the first piece with non-empty content from 0-based from on; start is
// the index of its begin marker, stop the index behind its end marker.
static bool findPiece(const QString &text, qsizetype from, const QString &begin, const QString &end,
                      qsizetype *start, qsizetype *stop)
{
    if (begin.isEmpty() || end.isEmpty())
        return false;
    qsizetype b = text.indexOf(begin, from);
    while (b >= 0) {
        const qsizetype contentStart = b + begin.size();
        const qsizetype e = text.indexOf(end, contentStart);
        // Without an end marker from here on, no later begin marker can have one either, so the
        // search stops. *start and *stop are written only on success.
        if (e < 0)
            return false;
        if (e > contentStart) {
            *start = b;
            *stop = e + end.size();
            return true;
        }
        // Goes on one character behind the empty piece's begin, not behind its end, so with equal
        // markers the end can serve as the next begin: "%%a%" yields "%a%".
        b = text.indexOf(begin, b + 1);
    }
    return false;
}

QString getStrVar(const QString &text, const QString &begin, const QString &end, bool stripMarkers)
{
    qsizetype start = 0, stop = 0;
    if (!findPiece(text, 0, begin, end, &start, &stop))
        return QString();
    if (stripMarkers)
        return text.mid(start + begin.size(), stop - end.size() - start - begin.size());
    return text.mid(start, stop - start);
}

// pos counts from 1 and moves behind the piece found: in "<a><b>" it goes from 1 to 4, then to 7.
// If nothing is found it stays unchanged, so a loop must end on the empty result, not on pos.
QString getNextStrVar(const QString &text, int &pos, const QString &begin, const QString &end)
{
    const qsizetype from = std::max(pos, 1) - 1;
    qsizetype start = 0, stop = 0;
    if (from > text.size() || !findPiece(text, from, begin, end, &start, &stop))
        return QString();
    pos = int(stop) + 1;
    return text.mid(start, stop - start);
}

// Zero and negative counts both read "keine" with the plural; gender matters for the count of one
// alone.
QString formatCountStr(qint64 n, const QString &gender, const QString &one, const QString &many)
{
    if (n == 1)
        return (trimBlanks(gender).toLower() == u"f" ? QStringLiteral("eine ") : QStringLiteral("ein ")) +
               one;
    if (n > 1)
        return QString::number(n) + u' ' + many;
    return QStringLiteral("keine ") + many;
}

QString getOneOrCountStr(qint64 n, const QString &one, const QString &many)
{
    if (n < 1)
        return QString();
    if (n == 1)
        return one;
    QString s = many;
    return s.replace(QStringLiteral("<N>"), QString::number(n));
}

// The placeholder is %N%, not <N> as in getOneOrCountStr. Below 1 the result is empty, without pre
// and post.
QString getOneOrManyStr(qint64 n, const QString &pre, const QString &one, const QString &many,
                        const QString &post)
{
    if (n < 1)
        return QString();
    if (n == 1)
        return pre + one + post;
    QString s = many;
    return pre + s.replace(QStringLiteral("%N%"), QString::number(n)) + post;
}

// Removes one semicolon at each end, then turns the inner ones into commas: ";a;b;" becomes "a,
// b". Doubled separators leave an empty item.
QString itemsToKommaList(const QString &list)
{
    QString s = trimBlanks(list);
    if (s.startsWith(u';'))
        s.remove(0, 1);
    if (s.endsWith(u';'))
        s.chop(1);
    return s.replace(u';', QStringLiteral(", "));
}

// Lowers the rest of the text too, while lowerFirstChar leaves the rest as it is.
QString firstCharUpper(const QString &text)
{
    const QString t = trimBlanks(text);
    if (t.isEmpty())
        return t;
    return t.left(1).toUpper() + t.mid(1).toLower();
}

QString firstCharInWordsUpper(const QString &text)
{
    static const QString starts = QStringLiteral(" ,.;:_-");
    QString t = trimBlanks(text).toLower();
    bool wordStart = true;
    for (qsizetype i = 0; i < t.size(); ++i) {
        if (starts.contains(t.at(i))) {
            wordStart = true;
            continue;
        }
        if (wordStart)
            t[i] = t.at(i).toUpper();
        // Any character that is not a separator ends the word start, even a digit: "3a-b" becomes
        // "3a-B".
        wordStart = false;
    }
    return t;
}

QString lowerFirstChar(const QString &text)
{
    const QString t = trimBlanks(text);
    if (t.isEmpty())
        return t;
    return t.left(1).toLower() + t.mid(1);
}

// Lowers only capitals that directly follow a letter, so the first letter of a word keeps its
// case: "MEIER von DER" becomes "Meier von Der".
QString converttolower(const QString &text)
{
    QString t = text;
    bool afterLetter = false;
    for (qsizetype i = 0; i < t.size(); ++i) {
        const QChar c = t.at(i);
        if (!c.isLetter()) {
            afterLetter = false;
            continue;
        }
        if (afterLetter && c.isUpper())
            t[i] = c.toLower();
        afterLetter = true;
    }
    return t;
}

QString numtoAJ(const QString &text)
{
    QString t = text;
    for (qsizetype i = 0; i < t.size(); ++i) {
        // 0 becomes A and 9 becomes J; other characters stay in place.
        if (isAsciiDigit(t.at(i)))
            t[i] = QChar(u'A' + (t.at(i).unicode() - u'0'));
    }
    return t;
}

QString shiftNumsInStr(const QString &text, int shift, int from)
{
    QString t = trimBlanks(text);
    int digitNo = 0;
    for (qsizetype i = 0; i < t.size(); ++i) {
        if (!isAsciiDigit(t.at(i)))
            continue;
        ++digitNo;
        // from counts digits, starting at 1, and not text positions: "A19" with shift 3 and from 2
        // keeps the 1 and turns 9 into 2.
        if (digitNo < from)
            continue;
        // The second + 10 and % 10 are for negative shifts, as % keeps the sign in C++: 1 shifted
        // by -3 is -2, then 8. The opposite shift thus restores the digits.
        const int d = ((t.at(i).unicode() - u'0' + shift) % 10 + 10) % 10;
        t[i] = QChar(u'0' + d);
    }
    return t;
}

// The fixed conversion rate, used for both directions: dividing gives euros, multiplying gives
// marks.
static constexpr double kDmPerEuro = 1.95583;

Money dmtoeuro(const Value &amount)
{
    // Rounded to cents, so 100 DM become 51.13. Converting back need not return the start: 0.01 DM
    // gives 0.01 euro, which gives 0.02 DM.
    return Money::fromDouble(roundHalfAway(v_toDouble(amount) / kDmPerEuro, 2));
}

Money eurotodm(const Value &amount)
{
    return Money::fromDouble(roundHalfAway(v_toDouble(amount) * kDmPerEuro, 2));
}

} // namespace kita
