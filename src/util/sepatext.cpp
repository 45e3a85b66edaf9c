#include "util/sepatext.h"

#include <QList>

namespace kita {

namespace {

struct Mapping
{
    char32_t from;
    const char16_t *to;
};

// Latin letters that do not decompose into a base letter and marks.
constexpr Mapping kLatin[] = {
    {U'Æ', u"AE"}, {U'æ', u"ae"}, {U'Ø', u"O"}, {U'ø', u"o"},  {U'Œ', u"OE"}, {U'œ', u"oe"}, {U'Ł', u"L"},
    {U'ł', u"l"},  {U'Đ', u"D"},  {U'đ', u"d"}, {U'Ð', u"D"},  {U'ð', u"d"},  {U'Þ', u"TH"}, {U'þ', u"th"},
    {U'ı', u"i"},  {U'Ħ', u"H"},  {U'ħ', u"h"}, {U'Ŧ', u"T"},  {U'ŧ', u"t"},  {U'Ŋ', u"N"},  {U'ŋ', u"n"},
    {U'ĸ', u"k"},  {U'ſ', u"s"},  {U'ƒ', u"f"}, {U'ẞ', u"SS"}, {U'Ə', u"A"},  {U'ə', u"a"},  {U'Ɛ', u"E"},
    {U'ɛ', u"e"},  {U'Ɔ', u"O"},  {U'ɔ', u"o"}, {U'Ʒ', u"Z"},  {U'ʒ', u"z"},
};

// Umlauts where the set lacks them.
constexpr Mapping kUmlauts[] = {
    {U'Ä', u"AE"}, {U'Ö', u"OE"}, {U'Ü', u"UE"}, {U'ä', u"ae"}, {U'ö', u"oe"}, {U'ü', u"ue"}, {U'ß', u"ss"},
};

// Cyrillic after ISO 9; the marks go in the reduction to base letters that follows.
// The soft and hard signs (ISO 9: primes) become the apostrophe.
constexpr Mapping kCyrillic[] = {
    {U'А', u"A"}, {U'Б', u"B"}, {U'В', u"V"}, {U'Г', u"G"}, {U'Ґ', u"G̀"}, {U'Д', u"D"}, {U'Ѓ', u"Ǵ"},
    {U'Ђ', u"Đ"}, {U'Е', u"E"}, {U'Ё', u"Ë"}, {U'Є', u"Ê"}, {U'Ж', u"Ž"}, {U'З', u"Z"}, {U'Ѕ', u"Ẑ"},
    {U'И', u"I"}, {U'І', u"Ì"}, {U'Ї', u"Ï"}, {U'Й', u"J"}, {U'Ј', u"J̌"}, {U'К', u"K"}, {U'Л', u"L"},
    {U'Љ', u"L̂"}, {U'М', u"M"}, {U'Н', u"N"}, {U'Њ', u"N̂"}, {U'О', u"O"}, {U'П', u"P"}, {U'Р', u"R"},
    {U'С', u"S"}, {U'Т', u"T"}, {U'Ќ', u"Ḱ"}, {U'Ћ', u"Ć"}, {U'У', u"U"}, {U'Ў', u"Ǔ"}, {U'Ф', u"F"},
    {U'Х', u"H"}, {U'Ц', u"C"}, {U'Ч', u"Č"}, {U'Џ', u"D̂"}, {U'Ш', u"Š"}, {U'Щ', u"Ŝ"}, {U'Ъ', u"'"},
    {U'Ы', u"Y"}, {U'Ь', u"'"}, {U'Э', u"È"}, {U'Ю', u"Û"}, {U'Я', u"Â"}, {U'а', u"a"}, {U'б', u"b"},
    {U'в', u"v"}, {U'г', u"g"}, {U'ґ', u"g̀"}, {U'д', u"d"}, {U'ѓ', u"ǵ"}, {U'ђ', u"đ"}, {U'е', u"e"},
    {U'ё', u"ë"}, {U'є', u"ê"}, {U'ж', u"ž"}, {U'з', u"z"}, {U'ѕ', u"ẑ"}, {U'и', u"i"}, {U'і', u"ì"},
    {U'ї', u"ï"}, {U'й', u"j"}, {U'ј', u"ǰ"}, {U'к', u"k"}, {U'л', u"l"}, {U'љ', u"l̂"}, {U'м', u"m"},
    {U'н', u"n"}, {U'њ', u"n̂"}, {U'о', u"o"}, {U'п', u"p"}, {U'р', u"r"}, {U'с', u"s"}, {U'т', u"t"},
    {U'ќ', u"ḱ"}, {U'ћ', u"ć"}, {U'у', u"u"}, {U'ў', u"ǔ"}, {U'ф', u"f"}, {U'х', u"h"}, {U'ц', u"c"},
    {U'ч', u"č"}, {U'џ', u"d̂"}, {U'ш', u"š"}, {U'щ', u"ŝ"}, {U'ъ', u"'"}, {U'ы', u"y"}, {U'ь', u"'"},
    {U'э', u"è"}, {U'ю', u"û"}, {U'я', u"â"},
};

// Greek letters (lower case, without accents) after ELOT 743.
constexpr Mapping kGreek[] = {
    {U'α', u"a"},  {U'β', u"v"},  {U'γ', u"g"},  {U'δ', u"d"}, {U'ε', u"e"}, {U'ζ', u"z"}, {U'η', u"i"},
    {U'θ', u"th"}, {U'ι', u"i"},  {U'κ', u"k"},  {U'λ', u"l"}, {U'μ', u"m"}, {U'ν', u"n"}, {U'ξ', u"x"},
    {U'ο', u"o"},  {U'π', u"p"},  {U'ρ', u"r"},  {U'σ', u"s"}, {U'ς', u"s"}, {U'τ', u"t"}, {U'υ', u"y"},
    {U'φ', u"f"},  {U'χ', u"ch"}, {U'ψ', u"ps"}, {U'ω', u"o"},
};

const char16_t *lookup(const Mapping *begin, const Mapping *end, char32_t c)
{
    for (const Mapping *m = begin; m != end; ++m)
        if (m->from == c)
            return m->to;
    return nullptr;
}

template <std::size_t N> const char16_t *lookup(const Mapping (&table)[N], char32_t c)
{
    return lookup(table, table + N, c);
}

bool inSet(char32_t c, SepaCharset set)
{
    if ((c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') || (c >= U'0' && c <= U'9'))
        return true;
    switch (c) {
    case U'+':
    case U'?':
    case U'/':
    case U'-':
    case U':':
    case U'(':
    case U')':
    case U'.':
    case U',':
    case U'\'':
    case U' ':
        return true;
    case U'Ä':
    case U'Ö':
    case U'Ü':
    case U'ä':
    case U'ö':
    case U'ü':
    case U'ß':
        return set == SepaCharset::Text;
    default:
        return false;
    }
}

// Punctuation of the same meaning as a character of the set.
char16_t punctuation(char32_t c)
{
    switch (c) {
    case U'‘':
    case U'’':
    case U'‚':
    case U'‛':
    case U'′':
    case U'´':
    case U'`':
    case U'ʹ':
    case U'ʺ':
    case U'ʻ':
    case U'ʼ':
    case U'ʽ':
        return u'\'';
    case U'‐':
    case U'‑':
    case U'‒':
    case U'–':
    case U'—':
    case U'―':
    case U'−':
        return u'-';
    default:
        return 0;
    }
}

// Greek: lower case and without tonos and dialytika; *dialytika tells whether it had one.
char32_t greekBase(char32_t c, bool *dialytika = nullptr)
{
    const QString d = QString::fromUcs4(&c, 1).normalized(QString::NormalizationForm_D);
    if (dialytika)
        *dialytika = d.contains(QChar(0x0308));
    const QList<uint> u = d.toUcs4();
    return u.isEmpty() ? c : char32_t(QChar::toLower(u.first()));
}

bool isGreek(char32_t c)
{
    return QChar::script(c) == QChar::Script_Greek && QChar::isLetter(c);
}

bool greekVowel(char32_t b)
{
    switch (b) {
    case U'α':
    case U'ε':
    case U'η':
    case U'ι':
    case U'ο':
    case U'υ':
    case U'ω':
        return true;
    default:
        return false;
    }
}

// ELOT 743 for the Greek letters from i on: the Latin text and how many letters it used.
QString greek(const QList<uint> &u, qsizetype i, qsizetype *used)
{
    const auto at = [&](qsizetype k) {
        return k < u.size() && isGreek(u[k]) ? greekBase(u[k]) : char32_t(0);
    };
    const char32_t b = at(i);
    const char32_t next = at(i + 1);
    bool nextDialytika = false;
    if (next)
        greekBase(u[i + 1], &nextDialytika);
    *used = 1;
    // αυ, ευ, ηυ: v before a vowel or a voiced consonant, else f.
    if ((b == U'α' || b == U'ε' || b == U'η') && next == U'υ' && !nextDialytika) {
        const char32_t after = at(i + 2);
        const bool voiced = greekVowel(after) || QStringView(u"βγδζλμνρ").contains(QChar(char16_t(after)));
        *used = 2;
        const QString first = QString::fromUtf16(lookup(kGreek, b));
        return first + (voiced && after ? u'v' : u'f');
    }
    if (b == U'ο' && next == U'υ' && !nextDialytika) {
        *used = 2;
        return QStringLiteral("ou");
    }
    if (b == U'γ' && (next == U'γ' || next == U'ξ' || next == U'χ'))
        return QStringLiteral("n");
    const char16_t *to = lookup(kGreek, b);
    return to ? QString::fromUtf16(to) : QString();
}

// A Latin text in the case of its source: capitalised, or all upper case when the
// source letters around it are upper case as well.
QString inCase(const QString &latin, bool upper, bool upperAround)
{
    if (!upper || latin.isEmpty())
        return latin;
    if (upperAround)
        return latin.toUpper();
    return latin.left(1).toUpper() + latin.mid(1);
}

void refuse(char32_t c, QString *refused)
{
    if (!refused)
        return;
    const QString s = QString::fromUcs4(&c, 1);
    if (!refused->contains(s))
        *refused += s;
}

// One character that is neither in the set nor Greek.
void reduce(char32_t c, SepaCharset set, QString &out, QString *refused, int depth = 0)
{
    if (inSet(c, set)) {
        out += QChar(char16_t(c)); // the set holds only characters of one UTF-16 unit
        return;
    }
    if (const char16_t *to = lookup(kUmlauts, c)) {
        out += QString::fromUtf16(to);
        return;
    }
    if (const char16_t *to = lookup(kLatin, c)) {
        out += QString::fromUtf16(to);
        return;
    }
    if (const char16_t p = punctuation(c)) {
        out += QChar(p);
        return;
    }
    if (QChar::isSpace(c)) {
        out += u' ';
        return;
    }
    const int digit = QChar::digitValue(c);
    if (digit >= 0 && QChar::category(c) == QChar::Number_DecimalDigit) {
        out += QChar(u'0' + digit);
        return;
    }
    const char16_t *cyrillic = lookup(kCyrillic, c);
    if (depth < 2 && (cyrillic || QChar::isLetter(c))) {
        // A letter with marks becomes its base letter; compatibility forms (ligatures,
        // full-width letters) their plain letters.
        const QString source = cyrillic ? QString::fromUtf16(cyrillic) : QString::fromUcs4(&c, 1);
        const QString d = source.normalized(QString::NormalizationForm_KD);
        if (cyrillic || d != source) {
            QString part;
            QString lost;
            for (const uint x : d.toUcs4()) {
                const QChar::Category cat = QChar::category(x);
                if (cat == QChar::Mark_NonSpacing || cat == QChar::Mark_SpacingCombining ||
                    cat == QChar::Mark_Enclosing)
                    continue;
                reduce(char32_t(x), set, part, &lost, depth + 1);
            }
            if (lost.isEmpty()) {
                out += part;
                return;
            }
        }
    }
    if (QChar::isLetter(c) || QChar::isDigit(c) || QChar::category(c) == QChar::Number_Letter)
        refuse(c, refused);
}

} // namespace

QString sepaCharsetText(const QString &text, SepaCharset set, QString *refused)
{
    // Most texts are of the set already and stay as they are: a run writes thousands.
    bool plain = true;
    for (const QChar ch : text)
        if (!inSet(ch.unicode(), set)) {
            plain = false;
            break;
        }
    if (plain)
        return text;
    const QList<uint> u = text.toUcs4();
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < u.size();) {
        const char32_t c = u[i];
        if (!isGreek(c)) {
            reduce(c, set, out, refused);
            ++i;
            continue;
        }
        qsizetype used = 1;
        const QString latin = greek(u, i, &used);
        const bool upper = QChar::isUpper(c);
        const bool upperAround =
            (i + used < u.size() && QChar::isUpper(u[i + used])) ||
            (i > 0 && QChar::isUpper(u[i - 1]) && !(i + used < u.size() && QChar::isLower(u[i + used])));
        if (latin.isEmpty())
            refuse(c, refused);
        out += inCase(latin, upper, upperAround);
        i += used;
    }
    return out;
}

} // namespace kita
