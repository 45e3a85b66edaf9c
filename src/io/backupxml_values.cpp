#include "io/backupxml.h"
#include "io/backupxml_p.h"
#include "util/appcontext.h"
#include "util/escape.h"
#include "util/money.h"
#include "util/options.h"
#include "util/strings.h"

#include <QDate>
#include <QDateTime>
#include <cmath>

// Values as the text of a set, and back.

namespace kita {

namespace backupxmldetail {

// The digits of a whole number, with a leading minus sign when negative.
Digits wholeDigits(qint64 n)
{
    Digits d;
    const bool neg = n < 0;
    quint64 u = neg ? 0 - quint64(n) : quint64(n);
    do {
        d.put(char('0' + u % 10));
        u /= 10;
    } while (u);
    if (neg)
        d.put('-');
    return d;
}

// units at 10^scaleDigits with exactly `decimals` decimals and a decimal comma.
Digits fixedDigits(qint64 units, int scaleDigits, int decimals)
{
    Digits d;
    const bool neg = units < 0;
    quint64 u = neg ? 0 - quint64(units) : quint64(units);
    quint64 scale = 1;
    for (int i = 0; i < scaleDigits; ++i)
        scale *= 10;
    quint64 whole = u / scale, frac = u % scale;
    for (int i = decimals; i < scaleDigits; ++i)
        frac /= 10;
    for (int k = 0; k < decimals || frac; ++k) {
        d.put(char('0' + frac % 10));
        frac /= 10;
    }
    d.put(',');
    do {
        d.put(char('0' + whole % 10));
        whole /= 10;
    } while (whole);
    if (neg)
        d.put('-');
    return d;
}

// A number of type N or I as the set writes it: whole values as digits, others
// with four decimals right-aligned to 14 characters (width). False for
// infinities and NaN, which give an element without content.
bool numberDigits(double v, Digits &out, int &width)
{
    if (!std::isfinite(v))
        return false;
    if (v == std::floor(v) && std::fabs(v) < 9.0e15) {
        out = wholeDigits(qint64(v));
        width = 0;
    } else {
        out = fixedDigits(qint64(std::round(v * 10000.0)), 4, 4);
        width = 14;
    }
    return true;
}

namespace {

// The digits of a whole number appended to out.
void appendNumber(QString &out, qint64 n)
{
    const Digits d = wholeDigits(n);
    out.append(QLatin1StringView(d.data(), d.size()));
}

// units at 10^scaleDigits, written with exactly `decimals` decimals and a decimal
// comma, padded on the left with blanks to width.
void appendFixed(QString &out, qint64 units, int scaleDigits, int decimals, int width)
{
    const Digits d = fixedDigits(units, scaleDigits, decimals);
    for (int pad = d.size(); pad < width; ++pad)
        out += u' ';
    out.append(QLatin1StringView(d.data(), d.size()));
}

void appendNumberText(QString &out, double v)
{
    Digits d;
    int width = 0;
    if (!numberDigits(v, d, width))
        return;
    for (int pad = d.size(); pad < width; ++pad)
        out += u' ';
    out.append(QLatin1StringView(d.data(), d.size()));
}

void appendTwo(QString &out, int n)
{
    out += QChar(u'0' + n / 10);
    out += QChar(u'0' + n % 10);
}

// dd.MM.yyyy of a year from 1 to 9999
void appendDayMonthYear(QString &out, int y, int m, int d)
{
    appendTwo(out, d);
    out += u'.';
    appendTwo(out, m);
    out += u'.';
    appendTwo(out, y / 100);
    appendTwo(out, y % 100);
}

// dd.MM.yyyy
void appendDate(QString &out, const QDate &d)
{
    const int y = d.year();
    if (y < 1 || y > 9999) {
        out += d.toString(QStringLiteral("dd.MM.yyyy"));
        return;
    }
    appendDayMonthYear(out, y, d.month(), d.day());
}

// A text as the set holds it. Windows-1252 sets: blanks at both ends dropped,
// NUL characters (and, with cleaning, the other control characters but tab and
// line breaks) left out, the five entities, "\" doubled and each line break (CR,
// LF, CR LF or LF CR) written as "\n". UTF-8 sets: trimmed, the five entities.
void appendText(QString &out, const QString &raw, bool utf8, bool clean)
{
    qsizetype b = 0, e = raw.size();
    while (b < e && raw.at(b) == u' ')
        ++b;
    while (e > b && raw.at(e - 1) == u' ')
        --e;
    QStringView in(raw.constData() + b, e - b);
    QString filtered;
    if (!utf8) {
        bool drop = false;
        for (QChar c : in) {
            const char16_t u = c.unicode();
            if (u == 0 || (clean && u < 32 && u != 9 && u != 10 && u != 13)) {
                drop = true;
                break;
            }
        }
        if (drop) {
            filtered.reserve(in.size());
            for (QChar c : in) {
                const char16_t u = c.unicode();
                if (u == 0 || (clean && u < 32 && u != 9 && u != 10 && u != 13))
                    continue;
                filtered += c;
            }
            in = QStringView(filtered);
        }
    }
    const qsizetype n = in.size();
    qsizetype run = 0; // start of the characters not yet copied
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = in[i].unicode();
        const char *rep = replacementOf(c, utf8);
        if (!rep)
            continue;
        out.append(in.mid(run, i - run));
        out.append(QLatin1StringView(rep));
        if ((c == u'\r' || c == u'\n') && i + 1 < n) {
            const char16_t nx = in[i + 1].unicode();
            if ((nx == u'\r' || nx == u'\n') && nx != c)
                ++i;
        }
        run = i + 1;
    }
    out.append(in.mid(run));
}

} // namespace

// The element text of one value appended to out; false when the element is left
// out. See backupValueText.
bool appendValueText(QString &out, const Value &v, QChar type, bool utf8, bool clean)
{
    if (v.isNull())
        return true;
    switch (type.unicode()) {
    case 'C':
    case 'M':
    case 'X': {
        if (v.isString()) {
            const QString &s = std::get<QString>(v.storage());
            if (detail::isBlankText(s))
                return false;
            appendText(out, s, utf8, clean);
        } else {
            const QString s = typetostr(v);
            if (detail::isBlankText(s))
                return false;
            appendText(out, s, utf8, clean);
        }
        return true;
    }
    case 'L':
        if (!v.toBool())
            return false;
        out += QLatin1StringView(".T.");
        return true;
    case 'D': {
        const QDate d = v.toDate();
        if (!d.isValid())
            return false;
        appendDate(out, d);
        return true;
    }
    case 'T': {
        const QDateTime t = v.toDateTime();
        if (!t.isValid())
            return false;
        out += t.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
        return true;
    }
    case 'I':
    case 'N':
        if (v.isInt()) {
            const qint64 n = std::get<qint64>(v.storage());
            if (n == 0)
                return false;
            appendNumber(out, n);
            return true;
        }
        if (v.toDouble() == 0)
            return false;
        // Other values of a field of type I count as whole numbers.
        if (type == u'N' || v.isDouble())
            appendNumberText(out, v.toDouble());
        else
            appendNumber(out, v.toInt());
        return true;
    case 'Y': {
        const Money m = v.toMoney();
        if (m.isZero())
            return false;
        if (m.units() % 100 == 0)
            appendFixed(out, m.units(), 4, 2, 12);
        else
            appendFixed(out, m.units(), 4, 4, 14);
        return true;
    }
    default:
        return true;
    }
}

// The element of a date stored as "yyyy-MM-dd..." (what the database layer
// reads as that date): 1 written, 0 left out (no such day), -1 not of that form.
int appendStoredDate(QString &out, const QString &t, const QString &open, const QString &close)
{
    if (t.size() < 10 || t.at(4) != u'-' || t.at(7) != u'-')
        return -1;
    int y = 0, m = 0, d = 0;
    for (int i : {0, 1, 2, 3, 5, 6, 8, 9}) {
        const char16_t c = t.at(i).unicode();
        if (c < u'0' || c > u'9')
            return -1;
        const int digit = c - u'0';
        if (i < 4)
            y = y * 10 + digit;
        else if (i < 7)
            m = m * 10 + digit;
        else
            d = d * 10 + digit;
    }
    if (y < 1 || !QDate::isValid(y, m, d))
        return 0;
    out += open;
    appendDayMonthYear(out, y, m, d);
    out += close;
    return 1;
}

bool cleanXml()
{
    return opt::cleanxml();
}

} // namespace backupxmldetail

using namespace backupxmldetail;

QString backupValueText(const Value &v, QChar type, bool utf8)
{
    QString out;
    if (!appendValueText(out, v, type, utf8, cleanXml()))
        return QString();
    return out.isNull() ? QStringLiteral("") : out;
}

Value backupTextValue(const QString &text, QChar type)
{
    switch (type.unicode()) {
    case 'C':
    case 'X':
        return Value(fsReXMLIntern(text));
    case 'M':
        return Value::memo(fsReXMLIntern(text));
    default:
        break;
    }
    const QString t = text.trimmed();
    if (t.isEmpty())
        return Value::emptyOf(type);
    switch (type.unicode()) {
    case 'L':
        return Value(t.compare(QStringLiteral(".T."), Qt::CaseInsensitive) == 0 || t == u"1" ||
                     t.compare(QStringLiteral("T"), Qt::CaseInsensitive) == 0);
    case 'D': {
        // "dd.MM.yyyy" read directly; any other form goes to the date parser.
        if (t.size() >= 10 && t.at(2) == u'.' && t.at(5) == u'.') {
            int parts[3] = {0, 0, 0};
            bool digits = true;
            for (int i : {0, 1, 3, 4, 6, 7, 8, 9}) {
                const char16_t c = t.at(i).unicode();
                digits = digits && c >= u'0' && c <= u'9';
                parts[i < 3 ? 0 : i < 6 ? 1 : 2] = parts[i < 3 ? 0 : i < 6 ? 1 : 2] * 10 + (c - u'0');
            }
            if (digits)
                return Value(parts[2] > 0 ? QDate(parts[2], parts[1], parts[0]) : QDate());
        }
        return Value(QDate::fromString(t.left(10), QStringLiteral("dd.MM.yyyy")));
    }
    case 'T':
        return Value(QDateTime::fromString(t, QStringLiteral("dd.MM.yyyy HH:mm:ss")));
    case 'I': {
        bool ok = false;
        const qint64 n = t.toLongLong(&ok);
        if (ok)
            return Value(n);
        QString d = t;
        d.replace(u',', u'.');
        const double r = std::round(d.toDouble(&ok));
        if (!ok)
            break;
        if (!std::isfinite(r) || r >= 9223372036854775807.0 || r < -9223372036854775807.0)
            return Value();
        return Value(qint64(r));
    }
    case 'N': {
        QString d = t;
        d.replace(u',', u'.');
        bool ok = false;
        const double r = d.toDouble(&ok);
        if (!ok)
            break;
        return std::isfinite(r) ? Value(r) : Value();
    }
    case 'Y': {
        // Read exactly, so that no amount is rounded.
        if (const auto m = Money::parse(t))
            return Value(*m);
        break;
    }
    default:
        return Value(fsReXMLIntern(text));
    }
    // A number in another form counts as the number it begins with, a text without
    // one as 0; only a number beyond the type's range gives null.
    return strtotype(Value(t), type);
}

} // namespace kita
