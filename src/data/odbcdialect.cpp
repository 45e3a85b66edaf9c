/*
 * Turns conditions of the local expression language into MySQL or MS SQL text, and single values
 * into SQL literals. A translation first parts quoted literals from code; the code pieces go
 * through the replacements both dialects share, then the dialect's function names, while literals
 * are only requoted. Finished translations for the two servers are kept per thread, the reduced
 * one is worked out on every call. A literal starts with the value converted to its field type,
 * then the type picks the form, and quoting comes last so that trimming and cutting work on the
 * plain text.
 */
#include "data/odbcdialect.h"

#include "util/strings.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QRegularExpression>
#include <cmath>
#include <functional>

namespace kita {

namespace {

// A text between single quotes, its quotes doubled.
QString sqlQuoted(QString s)
{
    s.replace(u'\'', QStringLiteral("''"));
    return u'\'' + s + u'\'';
}

// As sqlQuoted, a backslash doubled first, for engines that take it as an escape (MySQL).
QString backslashQuoted(QString s)
{
    // Quotes are doubled, not given a backslash: a\b'c comes out as 'a\\b''c'.
    s.replace(u'\\', QStringLiteral("\\\\"));
    return sqlQuoted(s);
}

// Splits a text into code and quoted literals. Code goes through codeFn; a literal
// ('...', "..." or [...] where a value may stand) is written single-quoted with
// its quotes doubled.
QString translateCode(const QString &text, const std::function<QString(const QString &)> &codeFn)
{
    QString out;
    QString code;
    // Each stretch of code is translated on its own when a literal begins or the text ends, so a
    // pattern in codeFn cannot match across a literal.
    const auto flush = [&] {
        if (!code.isEmpty())
            out += codeFn(code);
        code.clear();
    };
    // The last character before the current position that is not a space. Pending code is looked
    // at first; right after a literal it is empty, and the closing quote already in out answers
    // instead. A null character means that nothing but spaces came before.
    const auto lastCodeChar = [&]() -> QChar {
        for (qsizetype i = code.size() - 1; i >= 0; --i)
            if (!code.at(i).isSpace())
                return code.at(i);
        for (qsizetype i = out.size() - 1; i >= 0; --i)
            if (!out.at(i).isSpace())
                return out.at(i);
        return QChar();
    };
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        const QChar ch = text.at(i);
        QChar close;
        if (ch == u'\'' || ch == u'"') {
            close = ch;
        } else if (ch == u'[') {
            // A bracket opens a literal only at the start or after an operator, "(" or ",": name =
            // [Abc] gives name = 'Abc'. After anything else, as in select [Abc], it is taken for a
            // quoted name and stays in the code, brackets included.
            const QChar prev = lastCodeChar();
            if (prev.isNull() || QStringLiteral("=<>(,+!#-").contains(prev))
                close = u']';
        }
        // No closing character was set, so this one is ordinary code.
        if (close.isNull()) {
            code += ch;
            ++i;
            continue;
        }
        flush();
        QString lit;
        qsizetype j = i + 1;
        bool closed = false;
        while (j < n) {
            const QChar c = text.at(j);
            if (c == close) {
                // A doubled quote inside a quoted literal stands for itself.
                if (close != u']' && j + 1 < n && text.at(j + 1) == close) {
                    lit += c;
                    j += 2;
                    continue;
                }
                closed = true;
                ++j;
                break;
            }
            lit += c;
            ++j;
        }
        if (!closed) {
            // An unterminated quote stays as it was written.
            code += text.mid(i);
            break;
        }
        // lit holds the text with its doubled quotes already made single, and sqlQuoted doubles
        // only single quotes again: "it's" becomes 'it''s', and "a""b" becomes 'a"b'. Backslashes
        // pass as they are.
        out += sqlQuoted(lit);
        i = j;
    }
    flush();
    return out;
}

// The pairs run in list order, each on the result of those before it. The dot among the excluded
// preceding characters matters: it keeps a name that already has a prefix, such as dbo.rpad(, from
// getting a second one.
QString replaceWords(QString code, const QList<QPair<QString, QString>> &pairs)
{
    for (const auto &p : pairs) {
        // Function names are replaced where they start a word, exactly as spelled.
        const QRegularExpression re(QStringLiteral("(?<![A-Za-z0-9_.])") +
                                    QRegularExpression::escape(p.first));
        code.replace(re, p.second);
    }
    return code;
}

// Replacements both dialects need in a piece of code. emptyDate and the result of dateLit go in as
// finished SQL text, quotes included, and must hold no pattern that a later step here would match.
QString commonCode(QString code, const QString &emptyDate,
                   const std::function<QString(const QDate &)> &dateLit)
{
    code.replace(QStringLiteral("=="), QStringLiteral("="));
    code.replace(QStringLiteral(".T."), QStringLiteral("1"));
    code.replace(QStringLiteral(".F."), QStringLiteral("0"));
    // The logical operators are matched in any case, unlike .T. and .F. above. The spaces put
    // around them keep neighbours apart: a=1.and.b=2 becomes a=1 and b=2.
    static const QRegularExpression andRe(QStringLiteral("\\.and\\."),
                                          QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression orRe(QStringLiteral("\\.or\\."),
                                         QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression notRe(QStringLiteral("\\.not\\."),
                                          QRegularExpression::CaseInsensitiveOption);
    code.replace(andRe, QStringLiteral(" and "));
    code.replace(orRe, QStringLiteral(" or "));
    code.replace(notRe, QStringLiteral(" not "));
    code.replace(u'#', QStringLiteral("<>"));
    static const QRegularExpression emptyRe(QStringLiteral("\\{\\s*\\}"));
    code.replace(emptyRe, emptyDate);
    static const QRegularExpression dateRe(
        QStringLiteral("\\{\\^?\\s*(\\d{1,2})\\.(\\d{1,2})\\.(\\d{4})\\s*\\}"));
    QRegularExpressionMatch m;
    // Every replacement shifts the positions, so the search starts again from the front; it ends
    // because the inserted text has no braces. Day and month are swapped into QDate's order:
    // {31.12.2024} is passed on as 31 December 2024, while {31.2.2024} is no valid day and becomes
    // the empty date.
    while ((m = dateRe.match(code)).hasMatch()) {
        const QDate d(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
        code.replace(m.capturedStart(), m.capturedLength(), d.isValid() ? dateLit(d) : emptyDate);
    }
    return code;
}

QString trimmedText(const Value &v)
{
    return v.toString().trimmed();
}

// A length of 0 or less means no limit; the length counts UTF-16 units, as QString does.
QString cut(QString s, int length)
{
    if (length > 0 && s.size() > length)
        s.truncate(length);
    return s;
}

// The value in the field's type: X takes the text form of other values, every
// other type converts a value of another type.
Value prepared(const Value &value, QChar type)
{
    // Handled before the null test, so for X a null value also goes through typetostr, while the
    // other types hand null back untouched. The type must already be in upper case.
    if (type == u'X')
        return value.isString() ? value : Value(typetostr(value));
    if (value.isNull())
        return value;
    switch (type.unicode()) {
    case 'C':
    case 'M':
        return value.isString() ? value : strtotype(value, type);
    case 'D':
        return value.isDate() ? value : strtotype(value, type);
    case 'T':
        return value.isDateTime() ? value : strtotype(value, type);
    case 'N':
    case 'I':
    case 'Y':
        return value.isNumeric() ? value : strtotype(value, type);
    case 'L':
        return value.isBool() ? value : strtotype(value, type);
    default:
        return value;
    }
}

// Anything that is neither a date nor a date-time gives an invalid date, which isEmptyDate then
// counts as empty.
QDate dateOf(const Value &v)
{
    if (v.isDate())
        return v.toDate();
    if (v.isDateTime())
        return v.toDateTime().date();
    return QDate();
}

// 1 January of the year 1 counts as empty too, not only an invalid date.
bool isEmptyDate(const QDate &d)
{
    return !d.isValid() || d == QDate(1, 1, 1);
}

// Writes an amount held in ten-thousandths, always with four decimals: -12345 gives -1.2345 and 50
// gives 0.0050. Adding 1 before the sign is turned and again afterwards keeps the smallest qint64
// from overflowing.
QString moneyText(qint64 units)
{
    const bool neg = units < 0;
    const quint64 u = neg ? quint64(-(units + 1)) + 1 : quint64(units);
    return (neg ? QStringLiteral("-") : QString()) + QString::number(u / 10000) + u'.' +
           QString::number(u % 10000).rightJustified(4, u'0');
}

} // namespace

namespace {

// A translation depends on the text alone, and the program sends the same few hundred
// texts again for every client and record: each is translated once per thread. The
// store is emptied when it grows past its bound (texts built with values in them).
QString translatedOnce(const QString &text, QString (*translate)(const QString &), int dialect)
{
    constexpr qsizetype kBound = 4096;
    // One store per dialect, since the same text translates differently for each; the index passed
    // in must be 0 or 1 and belong to the translate function given. Being per thread, the stores
    // need no lock.
    thread_local QHash<QString, QString> kept[2];
    QHash<QString, QString> &store = kept[dialect];
    if (auto it = store.constFind(text); it != store.constEnd())
        return *it;
    if (store.size() >= kBound)
        store.clear();
    return *store.insert(text, translate(text));
}

QString mySqlOf(const QString &text);
QString msSqlOf(const QString &text);

} // namespace

QString translateToMySql(const QString &text)
{
    return translatedOnce(text, &mySqlOf, 0);
}

QString translateToMsSql(const QString &text)
{
    return translatedOnce(text, &msSqlOf, 1);
}

namespace {

QString mySqlOf(const QString &text)
{
    return translateCode(text, [](const QString &code) {
        // The quoted dates put in here are not taken apart again, because translateCode walks over
        // the source text only.
        QString c = commonCode(code, QStringLiteral("'0000-00-00'"), [](const QDate &d) {
            return sqlQuoted(d.toString(QStringLiteral("yyyy-MM-dd")));
        });
        return replaceWords(c, {{QStringLiteral("iif("), QStringLiteral("if(")},
                                {QStringLiteral("allt("), QStringLiteral("trim(")},
                                {QStringLiteral("alltrim("), QStringLiteral("trim(")},
                                {QStringLiteral("padr("), QStringLiteral("rpad(")},
                                {QStringLiteral("substr("), QStringLiteral("substring(")},
                                {QStringLiteral("dow("), QStringLiteral("dayofweek(")}});
    });
}

QString msSqlOf(const QString &text)
{
    return translateCode(text, [](const QString &code) {
        QString c = commonCode(code, QStringLiteral("NULL"), [](const QDate &d) {
            return sqlQuoted(d.toString(QStringLiteral("yyyyMMdd")));
        });
        // The opening parenthesis is part of each pair, so the argument and its closing one stay
        // in place: dow(x) becomes DATEPART(dw,x). iif( has no entry and stays as written.
        c = replaceWords(c, {{QStringLiteral("allt("), QStringLiteral("rtrim(")},
                             {QStringLiteral("alltrim("), QStringLiteral("rtrim(")},
                             {QStringLiteral("rpad("), QStringLiteral("dbo.rpad(")},
                             {QStringLiteral("padr("), QStringLiteral("dbo.rpad(")},
                             {QStringLiteral("isfindstr("), QStringLiteral("dbo.isfindstr(")},
                             {QStringLiteral("substr("), QStringLiteral("substring(")},
                             {QStringLiteral("dow("), QStringLiteral("DATEPART(dw,")}});
        // Must follow commonCode, which turns the empty date into NULL: d # {} becomes d <> NULL
        // and then d IS NOT NULL. The look-behind in the second pattern leaves <= NULL and >= NULL
        // alone.
        static const QRegularExpression notNull(QStringLiteral("(?:!=|<>)\\s*NULL\\b"));
        static const QRegularExpression isNull(QStringLiteral("(?<![<>!])=\\s*NULL\\b"));
        c.replace(notNull, QStringLiteral("IS NOT NULL"));
        c.replace(isNull, QStringLiteral("IS NULL"));
        return c;
    });
}

} // namespace

QString translateReduced(const QString &text)
{
    return translateCode(text, [](const QString &code) {
        QString c = code;
        c.replace(QStringLiteral("=="), QStringLiteral("="));
        c.replace(QStringLiteral(".T."), QStringLiteral("1"));
        c.replace(QStringLiteral(".F."), QStringLiteral("0"));
        return c;
    });
}

Value serverFieldValue(const Value &value, QChar type)
{
    // Only two combinations are changed: a number for L becomes true unless it is 0, and a
    // date-time for D loses its time. All else, null included, is returned as it came.
    const QChar t = type.toUpper();
    if (t == u'L' && value.isNumeric())
        return Value(value.toDouble() != 0);
    if (t == u'D' && value.isDateTime())
        return Value(value.toDateTime().date());
    return value;
}

// The type is compared as given, so it must be in upper case; both literal writers see to that.
// Null is written as zero, for Y with its four decimals.
QString numberLiteral(const Value &value, QChar type)
{
    if (value.isNull())
        return type == u'Y' ? QStringLiteral("0.0000") : QStringLiteral("0");
    if (type == u'Y')
        return moneyText(value.toMoney().units());
    if (value.isInt())
        return QString::number(value.toInt());
    if (type == u'I') {
        // Whole numbers round halves away from zero: 2.5 is 3, -2.5 is -3.
        if (value.isMoney())
            return QString::number(value.toMoney().rounded(0).units() / Money::kScale);
        const double r = roundHalfAway(value.toDouble(), 0);
        // Casting a double beyond the range of qint64 (about 9.22e18) is undefined, so such
        // values, infinities and NaN are written as 0.
        if (!std::isfinite(r) || std::fabs(r) >= 9.2e18)
            return QStringLiteral("0");
        return QString::number(qint64(r));
    }
    if (value.isMoney()) {
        // An amount keeps its four decimals, without trailing zeros.
        QString t = moneyText(value.toMoney().units());
        // moneyText always writes a point, which stops this loop before the whole part: 100.0000
        // shrinks to "100." and then to 100, and 12.5000 to 12.5.
        while (t.endsWith(u'0'))
            t.chop(1);
        if (t.endsWith(u'.'))
            t.chop(1);
        return t;
    }
    const double d = value.toDouble();
    if (!std::isfinite(d))
        return QStringLiteral("0");
    // Decimals are kept as they are (15 significant digits, no exponent).
    QString t = QString::number(d, 'f', 10);
    // Zeros are taken off only behind a point, otherwise 100 would shrink to 1.
    if (t.contains(u'.')) {
        while (t.endsWith(u'0'))
            t.chop(1);
        if (t.endsWith(u'.'))
            t.chop(1);
    }
    // A tiny negative value such as -0.00000000001 prints as -0.0000000000 and is left as "-0"
    // after the trimming.
    if (t == u"-0")
        t = QStringLiteral("0");
    return t;
}

namespace {

// How a dialect that quotes with backslashes writes a date and a time, and an empty one.
struct DateForms
{
    // date and time are Qt format strings whose result is quoted afterwards; emptyDate and
    // emptyTime are finished literals that bring their own quotes.
    const char *date, *emptyDate, *time, *emptyTime;
};

// The literal of the dialects that quote with backslashes (MySQL's, the reader's): they
// differ only in their dates and times. Texts of C and X are cut to length (0: not cut).
QString backslashLiteral(const Value &valueIn, QChar typeIn, int length, const DateForms &forms)
{
    const QChar type = typeIn.toUpper();
    const Value value = prepared(valueIn, type);
    switch (type.unicode()) {
    case 'D': {
        const QDate d = dateOf(value);
        return isEmptyDate(d) ? QString::fromLatin1(forms.emptyDate)
                              : sqlQuoted(d.toString(QString::fromLatin1(forms.date)));
    }
    case 'T': {
        const QDateTime t = value.isDateTime() ? value.toDateTime() : QDateTime();
        if (!t.isValid() || isEmptyDate(t.date()))
            return QString::fromLatin1(forms.emptyTime);
        return sqlQuoted(t.toString(QString::fromLatin1(forms.time)));
    }
    case 'N':
    case 'I':
    case 'Y':
        return numberLiteral(value, type);
    case 'L':
        return istrue(value) ? QStringLiteral("1") : QStringLiteral("0");
    case 'C':
        // Cutting comes before the escaping, so the length counts characters of the data and a
        // doubled quote or backslash is never split. X below is cut the same way but keeps its
        // outer spaces.
        return backslashQuoted(cut(trimmedText(value), length));
    case 'M':
        return backslashQuoted(trimmedText(value));
    case 'X':
        return backslashQuoted(cut(value.toString(), length));
    default:
        return QStringLiteral("''");
    }
}

} // namespace

QString mysqlLiteral(const Value &value, QChar type, int length)
{
    return backslashLiteral(value, type, length,
                            {"yyyy-MM-dd", "'0000-00-00'", "yyyy-MM-dd HH:mm:ss", "'0000-00-00 00:00:00'"});
}

// Works like backslashLiteral but doubles only quotes, and it trims X as well as C. Empty dates
// are tested before the limits, so they become NULL and not the earliest date.
QString mssqlLiteral(const Value &valueIn, QChar typeIn, int length)
{
    const QChar type = typeIn.toUpper();
    const Value value = prepared(valueIn, type);
    switch (type.unicode()) {
    case 'D': {
        const QDate d = dateOf(value);
        if (isEmptyDate(d))
            return QStringLiteral("NULL");
        // Earlier dates are raised to 1 January 1900 instead of being dropped; there is no upper
        // limit for D.
        if (d < QDate(1900, 1, 1))
            return QStringLiteral("'19000101'");
        return sqlQuoted(d.toString(QStringLiteral("yyyyMMdd")));
    }
    case 'T': {
        const QDateTime t = value.isDateTime() ? value.toDateTime() : QDateTime();
        // Unlike D, a date-time out of range is not moved to a limit but becomes NULL: years
        // before 1000 and every day after 1 January 2500, which itself is still written.
        if (!t.isValid() || isEmptyDate(t.date()) || t.date().year() < 1000 || t.date() > QDate(2500, 1, 1))
            return QStringLiteral("NULL");
        return sqlQuoted(t.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")));
    }
    case 'N':
    case 'I':
    case 'Y':
        return numberLiteral(value, type);
    case 'L':
        return istrue(value) ? QStringLiteral("1") : QStringLiteral("0");
    case 'C':
    case 'X':
        return sqlQuoted(cut(trimmedText(value), length));
    case 'M':
        return sqlQuoted(trimmedText(value));
    default:
        return QStringLiteral("''");
    }
}

QString readerLiteral(const Value &value, QChar type)
{
    // The length 0 switches cutting off; backslashes and quotes are doubled as for MySQL.
    return backslashLiteral(value, type, 0, {"dd.MM.yyyy", "''", "dd.MM.yyyy HH:mm:ss", "''"});
}

} // namespace kita
