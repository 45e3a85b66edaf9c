#include "data/translator.h"

#include "data/likepattern.h"
#include "util/appcontext.h"
#include "util/strings.h"

#include <QCollator>
#include <QHash>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QStringList>
#include <QVarLengthArray>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <sqlite3.h>

namespace kita {

namespace {

bool isIdentStart(QChar c)
{
    return c.isLetter() || c == u'_';
}

bool isIdentChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_';
}

QString sqlQuoted(const QString &text)
{
    QString t = text;
    t.replace(u'\'', QStringLiteral("''"));
    return u'\'' + t + u'\'';
}

// Date literal {dd.mm.yyyy}, {^yyyy-mm-dd} or {yyyy-mm-dd}; empty braces are the
// empty date. Returns the SQL literal, or a null string when it is no date.
QString dateLiteral(const QString &inner)
{
    QString t = inner.trimmed();
    if (t.isEmpty() || t == u"/  /" || t == u"..")
        return QStringLiteral("''");
    if (t.startsWith(u'^'))
        t = t.mid(1).trimmed();
    QDate d = QDate::fromString(t.left(10), QStringLiteral("yyyy-MM-dd"));
    if (!d.isValid())
        d = QDate::fromString(t.left(10), QStringLiteral("dd.MM.yyyy"));
    if (!d.isValid())
        return QString();
    QString out = d.toString(QStringLiteral("yyyy-MM-dd"));
    const QString rest = t.mid(10).trimmed();
    if (!rest.isEmpty()) {
        const QTime tm = QTime::fromString(rest.left(8), QStringLiteral("HH:mm:ss"));
        if (!tm.isValid())
            return QString();
        out += u' ' + tm.toString(QStringLiteral("HH:mm:ss"));
    }
    return sqlQuoted(out);
}

// Functions whose local name means another SQLite function.
const QHash<QString, QString> &renamedFunctions()
{
    static const QHash<QString, QString> map{
        {QStringLiteral("trim"), QStringLiteral("rtrim")}, // the local trim cuts trailing blanks
        {QStringLiteral("len"), QStringLiteral("length")},
        {QStringLiteral("chr"), QStringLiteral("char")},
        {QStringLiteral("asc"), QStringLiteral("unicode")},
        {QStringLiteral("between"), QStringLiteral("isbetween")}, // BETWEEN is an SQL keyword
        // The local upper and lower know umlauts; name tags are built on upper_de.
        {QStringLiteral("upper"), QStringLiteral("upper_de")},
        {QStringLiteral("lower"), QStringLiteral("lower_de")},
    };
    return map;
}

// True when the previous non-blank output character makes "[" start a text
// literal (after an operator, an opening bracket, a comma or at the start).
bool bracketStartsLiteral(const QString &out)
{
    for (qsizetype i = out.size() - 1; i >= 0; --i) {
        const QChar c = out[i];
        if (c.isSpace())
            continue;
        return !(isIdentChar(c) || c == u')' || c == u']' || c == u'\'');
    }
    return true;
}

} // namespace

QString mapOutsideQuotes(const QString &text, const std::function<int(int i, QString &out)> &step)
{
    QString out;
    out.reserve(text.size());
    QChar quote;
    for (int i = 0; i < text.size(); ++i) {
        const QChar ch = text.at(i);
        if (!quote.isNull()) {
            out += ch;
            if (ch == quote)
                quote = QChar();
            continue;
        }
        if (ch == u'\'' || ch == u'"') {
            quote = ch;
            out += ch;
            continue;
        }
        i = step(i, out);
    }
    return out;
}

QString sqliteGermanOrder(const QString &order)
{
    // The terms: split at the commas outside parentheses and quoted literals.
    QStringList terms;
    QString term;
    int depth = 0;
    QChar quote;
    for (const QChar ch : order) {
        if (!quote.isNull()) {
            term += ch;
            if (ch == quote)
                quote = QChar();
            continue;
        }
        if (ch == u'\'' || ch == u'"') {
            quote = ch;
        } else if (ch == u'(') {
            ++depth;
        } else if (ch == u')') {
            --depth;
        } else if (ch == u',' && depth == 0) {
            terms << term;
            term.clear();
            continue;
        }
        term += ch;
    }
    terms << term;
    static const QRegularExpression direction(
        QStringLiteral("\\s+(ASC|DESC)(\\s+NULLS\\s+(FIRST|LAST))?\\s*$|\\s+NULLS\\s+(FIRST|LAST)\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression collated(QStringLiteral("\\bCOLLATE\\s+\\w+\\s*$"),
                                             QRegularExpression::CaseInsensitiveOption);
    for (QString &t : terms) {
        const QString trimmed = t.trimmed();
        if (trimmed.isEmpty())
            continue;
        const QRegularExpressionMatch m = direction.match(trimmed);
        const QString expr = m.hasMatch() ? trimmed.left(m.capturedStart()) : trimmed;
        if (collated.match(expr).hasMatch())
            continue;
        t = expr + QStringLiteral(" COLLATE de_list") + (m.hasMatch() ? m.captured(0) : QString());
    }
    return terms.join(QStringLiteral(", "));
}

QString listOrder(const QString &dialect, const QString &order)
{
    return dialect == u"sqlite" ? sqliteGermanOrder(order) : order;
}

QString translateToSqlite(const QString &text)
{
    QString out;
    out.reserve(text.size() + 16);
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = text[i];
        // Text literals: copied untouched (a double-quoted or bracketed one becomes
        // single-quoted, since SQLite reads those as names).
        if (c == u'\'') {
            qsizetype j = i + 1;
            while (j < n) {
                if (text[j] == u'\'') {
                    if (j + 1 < n && text[j + 1] == u'\'') {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            out += text.mid(i, qMin(j + 1, n) - i);
            i = j + 1;
            continue;
        }
        if (c == u'"' || (c == u'[' && bracketStartsLiteral(out))) {
            const QChar close = c == u'"' ? u'"' : u']';
            const qsizetype j = text.indexOf(close, i + 1);
            if (j < 0) { // unterminated: leave as it is, SQLite reports it
                out += text.mid(i);
                break;
            }
            out += sqlQuoted(text.mid(i + 1, j - i - 1));
            i = j + 1;
            continue;
        }
        if (c == u'{') {
            const qsizetype j = text.indexOf(u'}', i + 1);
            if (j > 0) {
                const QString lit = dateLiteral(text.mid(i + 1, j - i - 1));
                if (!lit.isNull()) {
                    out += lit;
                    i = j + 1;
                    continue;
                }
            }
            out += c;
            ++i;
            continue;
        }
        if (c == u'=' && i + 1 < n && text[i + 1] == u'=') {
            out += u'=';
            i += 2;
            continue;
        }
        if (c == u'!' && i + 1 < n && text[i + 1] == u'=') {
            out += QStringLiteral("<>");
            i += 2;
            continue;
        }
        if (c == u'#') {
            out += QStringLiteral("<>");
            ++i;
            continue;
        }
        if (c == u'!') {
            out += QStringLiteral("NOT ");
            ++i;
            continue;
        }
        if (c == u'.' && i + 2 < n) {
            // .T. .F. .NULL. .AND. .OR. .NOT.
            const qsizetype j = text.indexOf(u'.', i + 1);
            if (j > i + 1 && j - i <= 6) {
                const QString word = text.mid(i + 1, j - i - 1).toUpper();
                QString repl;
                if (word == u"T")
                    repl = QStringLiteral("1");
                else if (word == u"F")
                    repl = QStringLiteral("0");
                else if (word == u"NULL")
                    repl = QStringLiteral("NULL");
                else if (word == u"AND" || word == u"OR" || word == u"NOT") {
                    repl = word;
                    if (!out.isEmpty() && !out.back().isSpace() && out.back() != u'(')
                        repl.prepend(u' ');
                    if (j + 1 < n && !text[j + 1].isSpace())
                        repl.append(u' ');
                }
                const bool afterIdent = !out.isEmpty() && isIdentChar(out.back());
                if (!repl.isEmpty() && !(afterIdent && word != u"AND" && word != u"OR")) {
                    out += repl;
                    i = j + 1;
                    continue;
                }
            }
            out += c;
            ++i;
            continue;
        }
        if (isIdentStart(c)) {
            qsizetype j = i + 1;
            while (j < n && isIdentChar(text[j]))
                ++j;
            const QString word = text.mid(i, j - i);
            qsizetype k = j;
            while (k < n && text[k] == u' ')
                ++k;
            const bool call = k < n && text[k] == u'(';
            const bool qualifiedPart = !out.isEmpty() && out.back() == u'.';
            if (call && !qualifiedPart) {
                const auto it = renamedFunctions().constFind(word.toLower());
                out += it != renamedFunctions().constEnd() ? *it : word;
            } else {
                out += word;
            }
            i = j;
            continue;
        }
        if (c.isDigit()) {
            // A number: copied whole, so that "1.5" is no ".T."-like word.
            qsizetype j = i;
            while (j < n && (text[j].isDigit() || text[j] == u'.'))
                ++j;
            out += text.mid(i, j - i);
            i = j;
            continue;
        }
        out += c;
        ++i;
    }
    return out;
}

// ---- functions of the local expression language -------------------------------

namespace {

QString argText(sqlite3_value *v)
{
    const auto *p = reinterpret_cast<const char *>(sqlite3_value_text(v));
    return p ? QString::fromUtf8(p, sqlite3_value_bytes(v)) : QString();
}

void resultText(sqlite3_context *ctx, const QString &t)
{
    const QByteArray b = t.toUtf8();
    sqlite3_result_text(ctx, b.constData(), int(b.size()), SQLITE_TRANSIENT);
}

QDate argDate(sqlite3_value *v)
{
    if (sqlite3_value_type(v) != SQLITE_TEXT)
        return QDate();
    return QDate::fromString(argText(v).left(10), QStringLiteral("yyyy-MM-dd"));
}

void fnAllt(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    resultText(ctx, argText(argv[0]).trimmed());
}

bool valueIsEmpty(sqlite3_value *v)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_NULL:
        return true;
    case SQLITE_INTEGER:
        return sqlite3_value_int64(v) == 0;
    case SQLITE_FLOAT:
        return sqlite3_value_double(v) == 0.0;
    default: {
        const QString t = argText(v).trimmed();
        return t.isEmpty() || t == u"0001-01-01" || t == u"0001-01-01 00:00:00";
    }
    }
}

void fnEmpty(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    sqlite3_result_int(ctx, valueIsEmpty(argv[0]) ? 1 : 0);
}

void fnIsNull(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    sqlite3_result_int(ctx, sqlite3_value_type(argv[0]) == SQLITE_NULL ? 1 : 0);
}

void fnDtos(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const QDate d = argDate(argv[0]);
    resultText(ctx, d.isValid() ? d.toString(QStringLiteral("yyyyMMdd")) : QString(8, u' '));
}

void fnDtoc(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const QDate d = argDate(argv[0]);
    resultText(ctx, d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : QStringLiteral("  .  .    "));
}

void fnDatePart(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const QDate d = argDate(argv[0]);
    const int which = *static_cast<int *>(sqlite3_user_data(ctx));
    if (!d.isValid()) {
        sqlite3_result_int(ctx, 0);
        return;
    }
    switch (which) {
    case 0:
        sqlite3_result_int(ctx, d.year());
        break;
    case 1:
        sqlite3_result_int(ctx, d.month());
        break;
    case 2:
        sqlite3_result_int(ctx, d.day());
        break;
    default: // dow: 1 = Sunday ... 7 = Saturday
        sqlite3_result_int(ctx, d.dayOfWeek() % 7 + 1);
        break;
    }
}

void fnDeleted(sqlite3_context *ctx, int, sqlite3_value **)
{
    // Deleted rows are gone on SQLite; nothing carries a deletion mark.
    sqlite3_result_int(ctx, 0);
}

void fnToday(sqlite3_context *ctx, int, sqlite3_value **)
{
    resultText(ctx, appContext().today().toString(QStringLiteral("yyyy-MM-dd")));
}

// Longest text a padding or number function makes, as space() caps its blanks:
// a length from data or a typo must not take the process's memory.
constexpr qint64 kMaxMadeText = 100000;

QString padText(sqlite3_value *v)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_NULL:
        return QString();
    case SQLITE_INTEGER:
        return QString::number(sqlite3_value_int64(v));
    case SQLITE_FLOAT:
        return QString::number(sqlite3_value_double(v), 'g', 15);
    default:
        return argText(v);
    }
}

void fnPad(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    const bool left = *static_cast<int *>(sqlite3_user_data(ctx)) == 1;
    const QString t = padText(argv[0]);
    const qint64 len = std::clamp<qint64>(sqlite3_value_int64(argv[1]), 0, kMaxMadeText);
    QChar fill = u' ';
    if (argc > 2) {
        const QString f = argText(argv[2]);
        if (!f.isEmpty())
            fill = f[0];
    }
    if (t.size() >= len) {
        resultText(ctx, left ? t.right(len) : t.left(len));
        return;
    }
    const QString pad(len - t.size(), fill);
    resultText(ctx, left ? pad + t : t + pad);
}

void fnLeftRight(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const bool right = *static_cast<int *>(sqlite3_user_data(ctx)) == 1;
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const QString t = argText(argv[0]);
    const qint64 len = std::max<qint64>(0, sqlite3_value_int64(argv[1]));
    resultText(ctx, right ? t.right(len) : t.left(len));
}

void fnStr(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    const double x = sqlite3_value_double(argv[0]);
    const qint64 len = argc > 1 ? std::clamp<qint64>(sqlite3_value_int64(argv[1]), 0, kMaxMadeText) : 10;
    if (len <= 0) {
        resultText(ctx, QString());
        return;
    }
    // More decimals than the width holds would be cut to stars anyway.
    const int dec = argc > 2 ? int(std::clamp<qint64>(sqlite3_value_int64(argv[2]), 0, len)) : 0;
    const double scale = std::pow(10.0, dec);
    double r = (x < 0 ? -std::floor(-x * scale + 0.5) : std::floor(x * scale + 0.5)) / scale;
    if (!std::isfinite(r))
        r = x;
    QString t = QString::number(r, 'f', dec);
    if (t.size() > len)
        t = QString(len, u'*');
    resultText(ctx, t.rightJustified(len, u' '));
}

void fnVal(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_INTEGER || sqlite3_value_type(argv[0]) == SQLITE_FLOAT) {
        sqlite3_result_value(ctx, argv[0]);
        return;
    }
    const QString t = argText(argv[0]).trimmed();
    qsizetype j = 0;
    if (j < t.size() && (t[j] == u'-' || t[j] == u'+'))
        ++j;
    while (j < t.size() && (t[j].isDigit() || t[j] == u'.'))
        ++j;
    sqlite3_result_double(ctx, t.left(j).toDouble());
}

void fnIsFindStr(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    sqlite3_result_int(ctx, isFindStr(argText(argv[0]), argText(argv[1])));
}

void fnAt(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const QString needle = argText(argv[0]);
    const QString hay = argText(argv[1]);
    sqlite3_result_int64(ctx, needle.isEmpty() ? 0 : hay.indexOf(needle) + 1);
}

void fnSpace(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const qint64 n = std::clamp<qint64>(sqlite3_value_int64(argv[0]), 0, kMaxMadeText);
    resultText(ctx, QString(qsizetype(n), u' '));
}

void fnNvl(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    sqlite3_result_value(ctx, sqlite3_value_type(argv[0]) == SQLITE_NULL ? argv[1] : argv[0]);
}

void fnEvl(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    sqlite3_result_value(ctx, valueIsEmpty(argv[0]) ? argv[1] : argv[0]);
}

int compareValues(sqlite3_value *a, sqlite3_value *b)
{
    const int ta = sqlite3_value_type(a);
    const int tb = sqlite3_value_type(b);
    const bool na = ta == SQLITE_INTEGER || ta == SQLITE_FLOAT;
    const bool nb = tb == SQLITE_INTEGER || tb == SQLITE_FLOAT;
    if (na && nb) {
        const double x = sqlite3_value_double(a), y = sqlite3_value_double(b);
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    return QString::compare(argText(a), argText(b));
}

void fnBetween(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    sqlite3_result_int(ctx, compareValues(argv[0], argv[1]) >= 0 && compareValues(argv[0], argv[2]) <= 0);
}

void fnInlist(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    for (int i = 1; i < argc; ++i)
        if (compareValues(argv[0], argv[i]) == 0) {
            sqlite3_result_int(ctx, 1);
            return;
        }
    sqlite3_result_int(ctx, 0);
}

// upper and lower by Unicode, not only ASCII: "müller" -> "MÜLLER".
void fnCase(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const bool up = *static_cast<const int *>(sqlite3_user_data(ctx)) == 0;
    const QString t = argText(argv[0]);
    resultText(ctx, up ? t.toUpper() : t.toLower());
}

// like(pattern, text[, escape]) behind every LIKE: letters fold as upper() and lower()
// do, so "MÜLLER%" finds "Müller" (SQLite's own LIKE folds ASCII only).
void fnLike(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    for (int i = 0; i < argc; ++i)
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL) {
            sqlite3_result_null(ctx);
            return;
        }
    QChar escape;
    if (argc > 2) {
        const QString e = argText(argv[2]);
        if (e.size() != 1) {
            sqlite3_result_error(ctx, "ESCAPE expression must be a single character", -1);
            return;
        }
        escape = e.at(0);
    }
    sqlite3_result_int(ctx, likeMatches(argText(argv[0]), argText(argv[1]), escape) ? 1 : 0);
}

// The texts that the German locale orders as their bytes: digits, blanks, hyphens and
// the letters of one case, unaccented (blank before hyphen before digits before
// letters, each letter its own primary weight, a text before its longer ones). Key
// texts ("sm123", "") and most names in capitals are such texts.
enum class ByteOrdered { No, Upper, Lower, Both };

ByteOrdered byteOrdered(const unsigned char *p, int n)
{
    bool upper = false, lower = false;
    for (int i = 0; i < n; ++i) {
        const unsigned char c = p[i];
        if (c >= 'A' && c <= 'Z')
            upper = true;
        else if (c >= 'a' && c <= 'z')
            lower = true;
        else if (!((c >= '0' && c <= '9') || c == ' ' || c == '-'))
            return ByteOrdered::No;
    }
    return upper && lower ? ByteOrdered::No
           : upper        ? ByteOrdered::Upper
           : lower        ? ByteOrdered::Lower
                          : ByteOrdered::Both;
}

int byteCompare(int n1, const void *p1, int n2, const void *p2)
{
    const int m = std::memcmp(p1, p2, size_t(std::min(n1, n2)));
    if (m != 0)
        return m < 0 ? -1 : 1;
    return n1 < n2 ? -1 : (n1 > n2 ? 1 : 0);
}

// A text of UTF-8 bytes as UTF-16 in a buffer of its own, without a heap allocation for
// the usual lengths.
struct Utf16
{
    QVarLengthArray<QChar, 128> buffer;
    QStringView view;
    Utf16(const void *p, int n) : buffer(n)
    {
        QStringDecoder decoder(QStringDecoder::Utf8);
        const QChar *end =
            decoder.appendToBuffer(buffer.data(), QByteArrayView(static_cast<const char *>(p), n));
        view = QStringView(buffer.data(), end - buffer.data());
    }
};

// The letters the server's utf8mb4_unicode_ci orders as letters of their own after their
// base letter, where the German locale orders them with it ("Łukasz" after "Lutz", "Øster"
// after "Öztürk"): written as the base letter and U+FFFF, which the locale orders after
// every letter; "ð" after "đ".
QStringView serverLetter(QChar ch)
{
    switch (ch.unicode()) {
    case 0x00C6:
        return u"A\uFFFF"; // Æ
    case 0x00E6:
        return u"a\uFFFF";
    case 0x0110:
        return u"D\uFFFF"; // Đ
    case 0x0111:
        return u"d\uFFFF";
    case 0x00D0:
        return u"D\uFFFF\uFFFF"; // Ð
    case 0x00F0:
        return u"d\uFFFF\uFFFF";
    case 0x0126:
        return u"H\uFFFF"; // Ħ
    case 0x0127:
        return u"h\uFFFF";
    case 0x0141:
        return u"L\uFFFF"; // Ł
    case 0x0142:
        return u"l\uFFFF";
    case 0x00D8:
        return u"O\uFFFF"; // Ø
    case 0x00F8:
        return u"o\uFFFF";
    default:
        return {};
    }
}

bool hasServerLetter(QStringView s)
{
    return std::any_of(s.begin(), s.end(), [](QChar ch) { return !serverLetter(ch).isEmpty(); });
}

QString withServerLetters(QStringView s)
{
    QString out;
    out.reserve(s.size() + 4);
    for (const QChar ch : s) {
        const QStringView l = serverLetter(ch);
        if (l.isEmpty())
            out += ch;
        else
            out += l;
    }
    return out;
}

// The German collation: the German locale's order (umlauts with their base letter,
// "ß" as "ss"), and where it finds two different texts equal, their byte order, so
// that the order is total and "=" under it means the same as under BINARY. The order
// of lists ("de_list") also places the server's letters of their own as it does.
int compareGerman(const QCollator &collator, bool serverOrder, int n1, const void *p1, int n2, const void *p2)
{
    // Equal bytes are equal texts; the empty text comes first. Texts that the locale
    // orders as their bytes are not handed to it.
    if (n1 == 0 || n2 == 0 || (n1 == n2 && std::memcmp(p1, p2, size_t(n1)) == 0))
        return byteCompare(n1, p1, n2, p2);
    const ByteOrdered o1 = byteOrdered(static_cast<const unsigned char *>(p1), n1);
    const ByteOrdered o2 =
        o1 == ByteOrdered::No ? ByteOrdered::No : byteOrdered(static_cast<const unsigned char *>(p2), n2);
    if (o1 != ByteOrdered::No && o2 != ByteOrdered::No &&
        (o1 == o2 || o1 == ByteOrdered::Both || o2 == ByteOrdered::Both))
        return byteCompare(n1, p1, n2, p2);
    try {
        const Utf16 a(p1, n1), b(p2, n2);
        const int c = serverOrder && (hasServerLetter(a.view) || hasServerLetter(b.view))
                          ? collator.compare(withServerLetters(a.view), withServerLetters(b.view))
                          : collator.compare(a.view, b.view);
        if (c != 0)
            return c < 0 ? -1 : 1;
    } catch (...) {
        // Out of memory: the byte order below still gives a total order.
    }
    return byteCompare(n1, p1, n2, p2);
}

int germanCompare(void *arg, int n1, const void *p1, int n2, const void *p2)
{
    return compareGerman(*static_cast<const QCollator *>(arg), false, n1, p1, n2, p2);
}

int listCompare(void *arg, int n1, const void *p1, int n2, const void *p2)
{
    return compareGerman(*static_cast<const QCollator *>(arg), true, n1, p1, n2, p2);
}

void deleteCollator(void *arg)
{
    delete static_cast<QCollator *>(arg);
}

// No C++ exception may unwind through SQLite's C frames: a function that fails
// reports the failure as the statement's error.
template <void (*F)(sqlite3_context *, int, sqlite3_value **)>
void guarded(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    try {
        F(ctx, argc, argv);
    } catch (const std::bad_alloc &) {
        sqlite3_result_error_nomem(ctx);
    } catch (...) {
        sqlite3_result_error(ctx, "internal error in an SQL function", -1);
    }
}

struct Fn
{
    const char *name;
    int args;
    void (*fn)(sqlite3_context *, int, sqlite3_value **);
    int data;
    bool deterministic;
};

int g_data[4] = {0, 1, 2, 3};

} // namespace

bool registerSqliteFunctions(sqlite3 *db)
{
    static const Fn fns[] = {
        {"allt", 1, guarded<fnAllt>, 0, true},
        {"alltrim", 1, guarded<fnAllt>, 0, true},
        {"empty", 1, guarded<fnEmpty>, 0, true},
        {"isnull", 1, guarded<fnIsNull>, 0, true},
        {"dtos", 1, guarded<fnDtos>, 0, true},
        {"dtoc", 1, guarded<fnDtoc>, 0, true},
        {"year", 1, guarded<fnDatePart>, 0, true},
        {"month", 1, guarded<fnDatePart>, 1, true},
        {"day", 1, guarded<fnDatePart>, 2, true},
        {"dow", 1, guarded<fnDatePart>, 3, true},
        {"deleted", 0, guarded<fnDeleted>, 0, true},
        {"deleted", 1, guarded<fnDeleted>, 0, true},
        {"date", 0, guarded<fnToday>, 0, false},
        {"padr", 2, guarded<fnPad>, 0, true},
        {"padr", 3, guarded<fnPad>, 0, true},
        {"rpad", 2, guarded<fnPad>, 0, true},
        {"rpad", 3, guarded<fnPad>, 0, true},
        {"padl", 2, guarded<fnPad>, 1, true},
        {"padl", 3, guarded<fnPad>, 1, true},
        {"left", 2, guarded<fnLeftRight>, 0, true},
        {"right", 2, guarded<fnLeftRight>, 1, true},
        {"str", 1, guarded<fnStr>, 0, true},
        {"str", 2, guarded<fnStr>, 0, true},
        {"str", 3, guarded<fnStr>, 0, true},
        {"val", 1, guarded<fnVal>, 0, true},
        {"isfindstr", 2, guarded<fnIsFindStr>, 0, true},
        {"at", 2, guarded<fnAt>, 0, true},
        {"space", 1, guarded<fnSpace>, 0, true},
        {"nvl", 2, guarded<fnNvl>, 0, true},
        {"evl", 2, guarded<fnEvl>, 0, true},
        {"isbetween", 3, guarded<fnBetween>, 0, true},
        {"inlist", -1, guarded<fnInlist>, 0, true},
        {"upper_de", 1, guarded<fnCase>, 0, true},
        {"lower_de", 1, guarded<fnCase>, 1, true},
        // SQLite's own upper and lower only know ASCII; SQL of the program's own
        // code means the local ones too.
        {"like", 2, guarded<fnLike>, 0, true},
        {"like", 3, guarded<fnLike>, 0, true},
        {"upper", 1, guarded<fnCase>, 0, true},
        {"lower", 1, guarded<fnCase>, 1, true},
    };
    bool ok = true;
    for (const Fn &f : fns) {
        const int flags = SQLITE_UTF8 | (f.deterministic ? SQLITE_DETERMINISTIC : 0);
        ok = sqlite3_create_function_v2(db, f.name, f.args, flags, &g_data[f.data], f.fn, nullptr, nullptr,
                                        nullptr) == SQLITE_OK &&
             ok;
    }
    // The index tags' "de" stays as the files' indexes were built under it; the lists'
    // order is "de_list". SQLite owns each collator from here on, also when the
    // registration fails.
    const auto german = [] {
        auto *collator = new QCollator(QLocale(QLocale::German, QLocale::Germany));
        collator->setCaseSensitivity(Qt::CaseSensitive);
        return collator;
    };
    ok = sqlite3_create_collation_v2(db, "de", SQLITE_UTF8, german(), germanCompare, deleteCollator) ==
             SQLITE_OK &&
         ok;
    ok = sqlite3_create_collation_v2(db, "de_list", SQLITE_UTF8, german(), listCompare, deleteCollator) ==
             SQLITE_OK &&
         ok;
    return ok;
}

} // namespace kita
