/*
 * Converts text for the formats the program writes and reads back: XML in several encodings, an
 * internal one-line form, CSV, PHP, RTF, URLs and restricted character sets, and also formats
 * names, addresses and bank numbers. Most converters take a Value, hand anything but a string to
 * typetostr, and run a string through small replacement steps. The order of those steps matters: a
 * character that introduces an escape must be escaped before new escapes are added, and restored
 * last when reading. The functions keep no state between calls; fsXMLIntern alone also depends on
 * an option.
 */
#include "util/escape.h"

#include "util/appcontext.h"
#include "util/options.h"
#include "util/sepatext.h"
#include "util/strings.h"

#include <QByteArray>
#include <QRegularExpression>
#include <QStringEncoder>
#include <QUrl>
#include <algorithm>
#include <iterator>

namespace kita {

using namespace detail;

namespace {

const QChar kCR(u'\r');
const QChar kLF(u'\n');

// The five XML entities, "&" first so that the others are not escaped twice.
QString xmlEntities(QString s)
{
    s.replace(u'&', QStringLiteral("&amp;"));
    s.replace(u'"', QStringLiteral("&quot;"));
    s.replace(u'\'', QStringLiteral("&apos;"));
    s.replace(u'<', QStringLiteral("&lt;"));
    s.replace(u'>', QStringLiteral("&gt;"));
    return s;
}

struct CharRef
{
    char16_t ch;
    const char16_t *ref;
};

// The rows serve both directions, writing in umlautRefs and reading in fsXMLToStr, so a pair added
// here is also read back.
constexpr CharRef kUmlautRefs[] = {
    {u'ä', u"&#228;"}, {u'Ä', u"&#196;"}, {u'ö', u"&#246;"}, {u'Ö', u"&#214;"},
    {u'ü', u"&#252;"}, {u'Ü', u"&#220;"}, {u'ß', u"&#223;"},
};

// Whether Windows-1252 has the character: ASCII, the Latin-1 letters from U+00A0 on and
// the 27 characters it places at 0x80 to 0x9F.
bool in1252(char32_t c)
{
    // The control codes 0x80 to 0x9F are not covered, so refsOutside1252 writes them as
    // references. A surrogate half is not covered either.
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return true;
    static constexpr char32_t kHigh[] = {0x20AC, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                         0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x017D, 0x2018,
                                         0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC,
                                         0x2122, 0x0161, 0x203A, 0x0153, 0x017E, 0x0178};
    return std::find(std::begin(kHigh), std::end(kHigh), c) != std::end(kHigh);
}

// A character Windows-1252 does not have as its reference ("&#x142;"), a pair of
// surrogates as the one character it stands for.
QString refsOutside1252(const QString &s)
{
    // Most texts need no reference, so the prefix that fits is found first and a text that fits
    // entirely is returned without rebuilding.
    qsizetype i = 0;
    while (i < s.size() && in1252(s.at(i).unicode()))
        ++i;
    if (i == s.size())
        return s;
    QString out = s.left(i);
    for (; i < s.size(); ++i) {
        char32_t c = s.at(i).unicode();
        // Both halves must be joined before the test, or a pair would become two references to
        // surrogate codes. The pair for U+1F600 gives "&#x1F600;".
        if (QChar::isHighSurrogate(c) && i + 1 < s.size() && s.at(i + 1).isLowSurrogate()) {
            c = QChar::surrogateToUcs4(s.at(i), s.at(i + 1));
            ++i;
        }
        if (in1252(c))
            out += QChar(char16_t(c));
        else
            out += QStringLiteral("&#x") + QString::number(uint(c), 16).toUpper() + u';';
    }
    return out;
}

// Numeric character references ("&#x142;", "&#322;") as their characters; "&amp;" and
// the other entities are left to the caller, so an escaped "&" stays text.
QString numericRefs(const QString &s)
{
    if (!s.contains(QStringLiteral("&#")))
        return s;
    // The digit counts are limited so that the number always fits a uint; longer references stay
    // as text.
    static const QRegularExpression re(QStringLiteral("&#(x[0-9A-Fa-f]{1,6}|[0-9]{1,7});"));
    QString out;
    qsizetype last = 0;
    for (auto it = re.globalMatch(s); it.hasNext();) {
        const auto m = it.next();
        const QString n = m.captured(1);
        bool ok = false;
        const uint c = n.startsWith(u'x') ? n.mid(1).toUInt(&ok, 16) : n.toUInt(&ok, 10);
        // Zero, surrogate codes and numbers beyond Unicode are no characters. As "last" is not
        // moved on here, such a reference is copied unchanged with the next piece of text.
        if (!ok || c == 0 || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
            continue;
        out += QStringView(s).mid(last, m.capturedStart() - last);
        out += QString::fromUcs4(reinterpret_cast<const char32_t *>(&c), 1);
        last = m.capturedEnd();
    }
    out += QStringView(s).mid(last);
    return out;
}

QString umlautRefs(QString s)
{
    for (const auto &r : kUmlautRefs)
        s.replace(QChar(r.ch), QString::fromUtf16(r.ref));
    return s;
}

// Every CR, with an LF right after it, as one blank; a lone LF stays.
QString lineBreaksToBlank(const QString &s)
{
    QString out;
    out.reserve(s.size());
    // "a", CR, LF, "b" becomes "a b", while two CRs in a row become two blanks.
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s.at(i);
        if (c == kCR) {
            out += u' ';
            if (i + 1 < s.size() && s.at(i + 1) == kLF)
                ++i;
        } else {
            out += c;
        }
    }
    return out;
}

} // namespace

QString xmlText(const QString &text)
{
    // Keeps only what XML 1.0 allows as a character; escaping is left to xmlEntities, which the
    // callers apply afterwards.
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const char16_t u = c.unicode();
        // A complete pair must be copied before the test for surrogates below, which drops the
        // halves that stand alone.
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            out += c;
            out += text.at(++i);
        } else if (u == 0x0B) {
            out += kLF; // Word's line break within a paragraph
        } else if ((u < 0x20 && u != 0x09 && u != 0x0A && u != 0x0D) || c.isSurrogate() || u == 0xFFFE ||
                   u == 0xFFFF) {
            continue;
        } else {
            out += c;
        }
    }
    return out;
}

QString fsXML(const Value &v)
{
    if (!v.isString())
        return typetostr(v);
    // Entities come before the umlauts, since otherwise the "&" of "&#252;" would itself be
    // escaped. "Müller & Co" becomes "M&#252;ller &amp; Co".
    QString s = umlautRefs(xmlEntities(xmlText(trimBlanks(v.toString()))));
    // Windows-1252 has the euro sign, so refsOutside1252 would leave it as a plain character; it
    // needs its own step.
    s.replace(QChar(u'€'), QStringLiteral("&#x20AC;"));
    return refsOutside1252(s);
}

QString fsXMLUTF8(const Value &v)
{
    if (!v.isString())
        return typetostr(v);
    // Umlauts and the euro sign stay plain characters, so the result has to be stored in a Unicode
    // encoding.
    return xmlEntities(xmlText(trimBlanks(v.toString())));
}

QString fsXMLUTF8Uml(const Value &v)
{
    if (!v.isString())
        return typetostr(v);
    // The inner call has already escaped each "&", so the references added now stay intact.
    return umlautRefs(fsXMLUTF8(v));
}

QString fsXMLANSI(const Value &v)
{
    if (!v.isString())
        return typetostr(v);
    // Umlauts stay as they are, because Windows-1252 has a byte for them; this is the difference
    // from fsXML.
    QString s = xmlEntities(xmlText(trimBlanks(v.toString())));
    s.replace(QChar(u'€'), QStringLiteral("&#x20AC;"));
    return refsOutside1252(s);
}

QString fsXMLUmlSz(const Value &v)
{
    if (!v.isString())
        return typetostr(v);
    // Works without xmlEntities, so "&", "<" and quotes in the text pass through unchanged.
    QString s = umlautRefs(trimBlanks(v.toString()));
    s.replace(QChar(u'€'), QStringLiteral("EURO"));
    return s;
}

QString fsXMLToStr(const Value &v)
{
    if (!v.isString())
        return typetostr(v);
    // Undoes the XML writers above. Characters dropped by xmlText and blanks trimmed by them do
    // not come back.
    QString s = trimBlanks(v.toString());
    s.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
    s.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    for (const auto &r : kUmlautRefs)
        s.replace(QString::fromUtf16(r.ref), QString(QChar(r.ch)));
    // Files of earlier versions carry the euro sign as its Windows-1252 position.
    s.replace(QStringLiteral("&#x20AC;"), QStringLiteral("€"));
    // Must run before numericRefs, which would turn this reference into the control character
    // U+0080.
    s.replace(QStringLiteral("&#x80;"), QStringLiteral("€"));
    s = numericRefs(s);
    s.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
    s.replace(QStringLiteral("&apos;"), QStringLiteral("'"));
    // Comes last so that an escaped entity stays text: "&amp;lt;" ends as "&lt;" and not as "<".
    s.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    return s;
}

QString fsXMLIntern(const Value &v)
{
    if (!v.isString())
        return typetostr(v);
    const QString in = trimBlanks(v.toString());
    // Most texts hold nothing to drop, replace or escape: they stay as they are.
    if (std::none_of(in.cbegin(), in.cend(), [](QChar c) {
            const char16_t u = c.unicode();
            return u < 32 || u == u'\\' || u == u'&' || u == u'"' || u == u'\'' || u == u'<' || u == u'>';
        }))
        return in;
    const bool clean = opt::cleanxml();
    QString s;
    s.reserve(in.size());
    for (QChar c : in) {
        const ushort u = c.unicode();
        // A null character is dropped whatever the option says; other control characters go only
        // with cleanxml, which spares tab, LF and CR.
        if (u == 0)
            continue;
        if (clean && u < 32 && u != 9 && u != 10 && u != 13)
            continue;
        s += c;
    }
    // The entities contain no backslash or line break, so the loop below cannot damage them.
    s = xmlEntities(s);
    QString out;
    out.reserve(s.size() + 8);
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s.at(i);
        // Doubling the backslash keeps a typed backslash and "n" apart from a line break, which is
        // written as a single backslash and "n".
        if (c == u'\\') {
            out += QStringLiteral("\\\\");
        } else if (c == kCR || c == kLF) {
            // CR LF and LF CR are one break each.
            if (i + 1 < s.size()) {
                const QChar n = s.at(i + 1);
                // Only two different characters form one break; CR CR or LF LF stays two breaks,
                // so blank lines survive.
                if ((n == kCR || n == kLF) && n != c)
                    ++i;
            }
            out += QStringLiteral("\\n");
        } else {
            out += c;
        }
    }
    return out;
}

QByteArray xml1252Bytes(QStringView text)
{
    QStringEncoder enc("windows-1252");
    // After the references are in place each remaining character has a byte in the code page.
    // Markup is not escaped here, so the text must already be finished XML.
    return enc.encode(refsOutside1252(text.toString()));
}

QString fsReXMLIntern(const QString &text)
{
    const QString in = trimBlanks(text);
    // A text without escapes and references comes back as it is.
    if (!in.contains(u'\\') && !in.contains(u'&'))
        return in;
    // One pass over the backslash escapes, so that an escaped backslash followed
    // by "n" stays a backslash and an "n".
    QString s;
    s.reserve(in.size());
    for (qsizetype i = 0; i < in.size(); ++i) {
        const QChar c = in.at(i);
        if (c == u'\\' && i + 1 < in.size()) {
            // An escape other than a doubled backslash or "n", and a backslash at the very end, is
            // copied as it stands.
            const QChar n = in.at(i + 1);
            if (n == u'\\') {
                s += u'\\';
                ++i;
                continue;
            }
            if (n == u'n') {
                // A break comes back as CR alone, whichever of CR, LF or CR LF was written, so a
                // round trip can change the kind of line end.
                s += kCR;
                ++i;
                continue;
            }
        }
        s += c;
    }
    // Runs while "&amp;" is still escaped: "&amp;#322;" is thus not taken for a reference and ends
    // as the text "&#322;".
    s = numericRefs(s);
    s.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
    s.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    s.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
    s.replace(QStringLiteral("&apos;"), QStringLiteral("'"));
    s.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    return s;
}

QString fsCSV(const Value &v, const QString &border, const QString &sep)
{
    QString s;
    if (v.isString()) {
        s = trimBlanks(v.toString());
        // Each character gives its own blank, so CR LF becomes two blanks here, not one as in
        // lineBreaksToBlank.
        s.replace(kCR, u' ');
        s.replace(kLF, u' ');
    } else {
        s = typetostr(v);
    }
    // The border is not added here, only kept out of the field: with a double quote as border,
    // inner double quotes become single ones, and the reverse. The separator is replaced only
    // without a border, since a border already protects it. Values that are not strings go through
    // this too.
    if (border == u"\"")
        s.replace(u'"', u'\'');
    else if (border == u"'")
        s.replace(u'\'', u'"');
    else if (!border.isEmpty())
        s.replace(border, QStringLiteral(" "));
    else if (!sep.isEmpty())
        s.replace(sep, QStringLiteral(" "));
    // Trimmed again, because a replaced border or separator may have left a blank at either end.
    return trimBlanks(s);
}

QString fsCSVEXL(const Value &v)
{
    if (!v.isString())
        return typetostr(v);
    QString s = trimBlanks(lineBreaksToBlank(v.toString()));
    // The semicolon gives way to a comma, so it cannot split the field: "A;B" becomes "A,B".
    s.replace(u';', u',');
    return s;
}

QString fsPHP(const Value &v)
{
    if (!v.isString())
        return typetostr(v);
    QString s = trimBlanks(lineBreaksToBlank(v.toString()));
    // The backslash goes first, or the ones added before the quotes would be doubled as well.
    s.replace(u'\\', QStringLiteral("\\\\"));
    s.replace(u'\'', QStringLiteral("\\'"));
    s.replace(u'"', QStringLiteral("\\\""));
    // This is the second spelling of the euro sign that fsXMLToStr reads back.
    s.replace(QChar(u'€'), QStringLiteral("&#x80;"));
    return s;
}

QString fsWSB(const Value &v)
{
    if (!v.isString())
        return typetostr(v);
    const QString in = rtcr(v.toString());
    QString s;
    s.reserve(in.size());
    for (qsizetype i = 0; i < in.size(); ++i) {
        const QChar c = in.at(i);
        // Each kind of line break becomes a single LF, so the test for quoting below need not look
        // for CR.
        if (c == kCR || c == kLF) {
            if (i + 1 < in.size()) {
                const QChar n = in.at(i + 1);
                if ((n == kCR || n == kLF) && n != c)
                    ++i;
            }
            s += kLF;
        } else {
            s += c;
        }
    }
    if (s.contains(u'"') || s.contains(kLF) || s.contains(u'\t')) {
        // Inner quotes are doubled before the outer ones are added: a"b becomes "a""b". A field
        // without quote, break or tab stays bare, even with a semicolon in it.
        s.replace(u'"', QStringLiteral("\"\""));
        s = u'"' + s + u'"';
    }
    return s;
}

namespace {

// The byte of a character in the Windows code page 1252, 0 when it has none there.
uchar cp1252Byte(char16_t ch)
{
    if (ch >= 0xA0 && ch <= 0xFF)
        return uchar(ch);
    // The index is the offset from 0x80, so the order must not change: the euro sign at index 0
    // gives 0x80. Zero marks a position without a character, which is why rtfText asks only for
    // codes from 0x80 on.
    static const char16_t high[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
    for (int i = 0; i < 32; ++i)
        if (high[i] == ch)
            return uchar(0x80 + i);
    return 0;
}

// Beyond 7-bit ASCII a character is written as the code page's \'xx, or where the code
// page lacks it as \uN? (N the signed 16-bit code, "?" what old readers show).
QString rtfText(const QString &text)
{
    const QString s = alltcr(text);
    QString out;
    out.reserve(s.size() + 16);
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s.at(i);
        if (c == kCR || c == kLF) {
            // CR LF is one break; the blank after "\line" ends the control word, so the following
            // letters are not read as part of it.
            if (c == kCR && i + 1 < s.size() && s.at(i + 1) == kLF)
                ++i;
            out += QStringLiteral("\\line ");
            continue;
        }
        const char16_t u = c.unicode();
        if (u < 0x80) {
            // Backslash and braces pass unchanged, so RTF commands within the text stay in force;
            // fsRTFPlain escapes them beforehand.
            out += c;
        } else if (const uchar b = cp1252Byte(u)) {
            out += QStringLiteral("\\'") + QStringLiteral("%1").arg(int(b), 2, 16, QLatin1Char('0'));
        } else {
            out += QStringLiteral("\\u") + QString::number(qint16(u)) + u'?';
        }
    }
    return out;
}

} // namespace

QString fsRTF(const Value &v)
{
    if (!v.isString())
        return typetostr(v);
    return rtfText(v.toString());
}

QString fsRTFPlain(const Value &v)
{
    QString s = v.isString() ? v.toString() : typetostr(v);
    s.replace(u'\\', QStringLiteral("\\\\"));
    s.replace(u'{', QStringLiteral("\\{"));
    s.replace(u'}', QStringLiteral("\\}"));
    return rtfText(s);
}

QString fsURL(const QString &text, bool noPlus)
{
    QString s = QString::fromLatin1(QUrl::toPercentEncoding(text));
    if (!noPlus)
        s.replace(QStringLiteral("%20"), QStringLiteral("+"));
    return s;
}

QString convertToFileURL(const QString &path)
{
    QString p = trimBlanks(path);
    p.replace(u'\\', u'/');
    if (p.isEmpty())
        return QString();
    const QByteArray enc = QUrl::toPercentEncoding(p, "/:");
    const QString e = QString::fromLatin1(enc);
    if (p.startsWith(QStringLiteral("//")))
        return QStringLiteral("file:") + e; // network share
    if (p.startsWith(u'/'))
        return QStringLiteral("file://") + e;
    return QStringLiteral("file:///") + e; // drive letter
}

namespace {

struct Translit
{
    char16_t ch;
    const char *to;
};

// Accented A, E, I, U (acute, grave, circumflex) to the plain letter.
constexpr Translit kAccents[] = {
    {u'á', "a"}, {u'à', "a"}, {u'â', "a"}, {u'Á', "A"}, {u'À', "A"}, {u'Â', "A"}, {u'é', "e"}, {u'è', "e"},
    {u'ê', "e"}, {u'É', "E"}, {u'È', "E"}, {u'Ê', "E"}, {u'í', "i"}, {u'ì', "i"}, {u'î', "i"}, {u'Í', "I"},
    {u'Ì', "I"}, {u'Î', "I"}, {u'ú', "u"}, {u'ù', "u"}, {u'û', "u"}, {u'Ú', "U"}, {u'Ù', "U"}, {u'Û', "U"},
};

constexpr Translit kUmlauts[] = {
    {u'Ä', "AE"}, {u'Ö', "OE"}, {u'Ü', "UE"}, {u'ä', "ae"}, {u'ö', "oe"}, {u'ü', "ue"}, {u'ß', "ss"},
};

QString transliterate(const QString &text, bool umlauts, bool accents)
{
    QString out;
    out.reserve(text.size() + 4);
    for (QChar c : text) {
        // A null pointer means that no table has the character, which is then copied; the umlaut
        // table is asked first.
        const char *to = nullptr;
        if (umlauts) {
            for (const auto &t : kUmlauts)
                if (c == QChar(t.ch))
                    to = t.to;
        }
        if (!to && accents) {
            for (const auto &t : kAccents)
                if (c == QChar(t.ch))
                    to = t.to;
        }
        if (to)
            out += QLatin1String(to);
        else
            out += c;
    }
    return out;
}

bool isAsciiLetter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

QString keepOnly(const QString &text, bool lower, const QString &extra)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        // Capitals and digits are kept in any case, small letters only on request, and other
        // characters only if listed in extra.
        if ((c >= u'A' && c <= u'Z') || isAsciiDigit(c) || (lower && c >= u'a' && c <= u'z') ||
            extra.contains(c))
            out += c;
    }
    return out;
}

} // namespace

QString alphanum(const QString &text, bool keepBlank)
{
    QString out;
    out.reserve(text.size());
    // Accented letters are dropped here, not reduced as in convertUmlaute, and a capital umlaut
    // gives only one capital: "Café Süd" becomes "Caf_Sued" without keepBlank.
    for (QChar c : text) {
        switch (c.unicode()) {
        case u'Ä':
            out += QLatin1String("Ae");
            break;
        case u'Ö':
            out += QLatin1String("Oe");
            break;
        case u'Ü':
            out += QLatin1String("Ue");
            break;
        case u'ä':
            out += QLatin1String("ae");
            break;
        case u'ö':
            out += QLatin1String("oe");
            break;
        case u'ü':
            out += QLatin1String("ue");
            break;
        case u'ß':
            out += QLatin1String("ss");
            break;
        case u' ':
            out += keepBlank ? u' ' : u'_';
            break;
        default:
            if (isAsciiLetter(c) || isAsciiDigit(c))
                out += c;
        }
    }
    return out;
}

QString convertUmlaute(const QString &text)
{
    return transliterate(text, true, true);
}

QString fsAZ09(const QString &text, const QString &extra)
{
    // Umlauts are spelled out and letters raised before the filter, which would otherwise drop
    // them: "Groß-Gerau 1" becomes "GROSSGERAU1". A small letter in extra has no effect, as the
    // text is in capitals by then.
    return keepOnly(convertUmlaute(trimBlanks(text)).toUpper(), false, extra);
}

QString fsAZaz09(const QString &text, const QString &extra)
{
    return keepOnly(convertUmlaute(trimBlanks(text)), true, extra);
}

QString fsDTA(const QString &text)
{
    return fsAZ09(text, QStringLiteral(" .,&-/+*$%"));
}

QString fsSEPA(const QString &text, bool withBlank)
{
    // Blanks are removed after the conversion, so that one produced by the conversion goes as
    // well.
    QString out = sepaCharsetText(text, SepaCharset::Identifier);
    if (!withBlank)
        out.remove(u' ');
    return out;
}

QString fsSEPAText(const QString &text)
{
    return sepaCharsetText(trimBlanks(text), SepaCharset::Text);
}

QString getStreetStd(const QString &street)
{
    // Qt upper-cases ß as "SS", so both spellings meet in "STRASSE".
    QString s = trimBlanks(street).toUpper();
    // The capital ẞ is not changed by toUpper, so it needs its own line. "Haupt-Straße" and
    // "Hauptstr." both end as "HAUPTSTR.", which makes the result fit for comparing, not for
    // display.
    s.replace(QStringLiteral("STRAẞE"), QStringLiteral("STR."));
    s.replace(QStringLiteral("STRASSE"), QStringLiteral("STR."));
    s.remove(u' ');
    s.remove(u'-');
    return s;
}

QString getStreetPart(const QString &street, int part)
{
    const QString s = trimBlanks(street);
    // The first run of digits splits the text: "Hauptstr. 12 a" gives "Hauptstr." for part 1, "12"
    // for 2, "a" for 3 and "12 a" for any other number. Without digits the whole text is part 1
    // and the rest is empty.
    qsizetype d = 0;
    while (d < s.size() && !isAsciiDigit(s.at(d)))
        ++d;
    if (d >= s.size())
        return part == 1 ? s : QString();
    qsizetype e = d;
    while (e < s.size() && isAsciiDigit(s.at(e)))
        ++e;
    switch (part) {
    case 1:
        return trimBlanks(s.left(d));
    case 2:
        return s.mid(d, e - d);
    case 3:
        return trimBlanks(s.mid(e));
    default:
        return trimBlanks(s.mid(d));
    }
}

QString formatName(const Value &title, const Value &first, const Value &name, int len)
{
    return padRight(cwc(cwc(title, first), name), len);
}

QString FormatOrt(const Value &country, const Value &plz, const Value &town, int len)
{
    const QString c = textOf(country);
    QString s = cwc(plz, town);
    // The country is put in front only for addresses abroad; an empty one and "D" in either case
    // count as domestic.
    if (!c.isEmpty() && c.compare(u"D", Qt::CaseInsensitive) != 0)
        s = c + u'-' + s;
    return padRight(s, len);
}

QString FormatAnschrift(const Value &einr, const Value &anrede, const Value &titel, const Value &name,
                        const Value &vorname, const Value &strasse, const Value &lkz, const Value &plz,
                        const Value &ort, const Value &zusatz)
{
    // The array sets the order of the printed lines, which differs from that of the parameters:
    // the addition stands between name and street.
    const QString lines[] = {textOf(einr),   textOf(anrede),  formatName(titel, vorname, name),
                             textOf(zusatz), textOf(strasse), FormatOrt(lkz, plz, ort)};
    QString s;
    for (const QString &l : lines)
        s = cwcrlf(s, l);
    return s;
}

QString FormatBriefAnrede(const Value &anrede, const Value &titel, const Value &name, const Value &vorname)
{
    const QString a = textOf(anrede);
    // Only the beginning is compared, so "Herrn" and "Frau Dr." are recognised too. Sisters are
    // addressed with first name instead of title, and anything else gets the general form.
    if (a.startsWith(u"Frau", Qt::CaseInsensitive))
        return QStringLiteral("Sehr geehrte Frau ") + cwc(titel, name);
    if (a.startsWith(u"Herr", Qt::CaseInsensitive))
        return QStringLiteral("Sehr geehrter Herr ") + cwc(titel, name);
    if (a.startsWith(u"Sr.", Qt::CaseInsensitive) || a.startsWith(u"Schwester", Qt::CaseInsensitive))
        return QStringLiteral("Sehr geehrte Schwester ") + cwc(vorname, name);
    return QStringLiteral("Sehr geehrte Damen und Herren");
}

QString formatIBAN(const QString &iban)
{
    QString s = iban;
    s.remove(u' ');
    // German numbers are reduced to digits after the country code, which also removes hyphens and
    // dots. Other countries may have letters there, so only blanks are taken out.
    if (s.startsWith(u"DE", Qt::CaseInsensitive)) {
        QString digits;
        for (QChar c : s.mid(2))
            if (isAsciiDigit(c))
                digits += c;
        s = s.left(2) + digits;
    }
    QString out;
    // The last group may be shorter: 22 characters give five groups of four and one of two.
    for (qsizetype i = 0; i < s.size(); i += 4) {
        if (i > 0)
            out += u' ';
        out += s.mid(i, 4);
    }
    return out;
}

QString digitsOf(const QString &text)
{
    QString d;
    for (QChar c : text)
        if (isAsciiDigit(c))
            d += c;
    return d;
}

QString noBlanks(const QString &text)
{
    // Tabs and line breaks go only at the ends, inside the text only the blank itself is removed.
    QString t = text.trimmed();
    return t.remove(u' ');
}

static QString groupDigits(const QString &text, std::initializer_list<int> sizes)
{
    QString out;
    qsizetype pos = 0;
    // Short input simply ends early, and digits beyond the sizes are attached to the last group:
    // with 3, 3, 2 "12345" gives "123 45" and "123456789" gives "123 456 789".
    for (int n : sizes) {
        if (pos >= text.size())
            break;
        if (!out.isEmpty())
            out += u' ';
        out += text.mid(pos, n);
        pos += n;
    }
    if (pos < text.size())
        out += text.mid(pos);
    return trimBlanks(out);
}

QString formatBLZ(const QString &blz)
{
    return groupDigits(digitsOf(blz), {3, 3, 2});
}

QString formatKontoNr(const QString &konto)
{
    const QString d = digitsOf(konto);
    // More than ten digits do not fit the pattern and are returned ungrouped.
    if (d.size() > 10)
        return d;
    // Padding on the left makes the groups count from the right; the padding is trimmed off again.
    // "1234567" becomes "1 234 567".
    return trimBlanks(groupDigits(d.rightJustified(10, u' '), {1, 3, 3, 3}));
}

bool validEMailAdress(const QString &address)
{
    const QString a = trimBlanks(address);
    // No address at all counts as valid, so a caller that requires one must test for that itself.
    if (a.isEmpty())
        return true;
    if (a.count(u'@') != 1)
        return false;
    const qsizetype at = a.indexOf(u'@');
    const QString local = a.left(at);
    const QString domain = a.mid(at + 1);
    auto onlyOf = [](const QString &s, const QString &extra) {
        // Letters and digits of any script pass, so umlauts are accepted; a plus sign in the local
        // part is not.
        for (QChar c : s)
            if (!c.isLetterOrNumber() && !extra.contains(c))
                return false;
        return true;
    };
    if (local.isEmpty() || !onlyOf(local, QStringLiteral("-_.")) || local.startsWith(u'.') ||
        local.endsWith(u'.'))
        return false;
    const qsizetype dot = domain.lastIndexOf(u'.');
    // Covers both a domain without a dot (-1) and one that begins with its only dot (0).
    if (dot < 1)
        return false;
    const QString host = domain.left(dot);
    const QString tld = domain.mid(dot + 1);
    if (!onlyOf(host, QStringLiteral("-.")) || host.startsWith(u'.') || host.endsWith(u'.'))
        return false;
    return tld.size() >= 2 && tld.size() <= 10 && onlyOf(tld, QString());
}

QString getJSONParam(const QString &json, const QString &key)
{
    if (key.isEmpty())
        return QString();
    const QString quoted = u'"' + key + u'"';
    qsizetype k = json.indexOf(quoted);
    while (k >= 0) {
        const qsizetype colon = k + quoted.size();
        // The colon must follow the key directly. This skips the same word used as a value: in
        // {"a":"b","b":"x"} the first "b" is followed by a comma, and the second one yields x.
        // Nesting is not tracked, so the first matching key at any depth counts.
        if (colon < json.size() && json.at(colon) == u':') {
            qsizetype i = colon + 1;
            while (i < json.size() && json.at(i).isSpace())
                ++i;
            // Only a text value counts; a number or object here has no quotes of its own.
            if (i >= json.size() || json.at(i) != u'"')
                return QString();
            const qsizetype b = i + 1;
            for (qsizetype e = b; e < json.size(); ++e) {
                if (json.at(e) == u'\\') {
                    ++e; // an escaped character, quotes included, stays as written
                    continue;
                }
                if (json.at(e) == u'"')
                    return json.mid(b, e - b);
            }
            // The closing quote is absent, so a text cut off in the middle gives nothing, not a
            // partial value.
            return QString();
        }
        k = json.indexOf(quoted, k + 1);
    }
    return QString();
}

} // namespace kita
