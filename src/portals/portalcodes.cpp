/*
 * Turns free text into the short codes and keys the program stores, and some codes back into
 * readable text. Marital status, country, confession and sex are settled by fixed rules, while
 * nationality falls back to a table and groups, municipalities and schools are looked up by name.
 * An empty string means no code fits; where the result is optional text, nullopt means the table
 * could not be read, and callers must keep the two apart.
 */
#include "portals/portalcodes.h"

#include "data/datareader.h"
#include "util/namekey.h"

#include <QStringList>
#include <iterator>

namespace kita {

namespace {

QString codeText(const char *dataId, const char *from, const char *field, const char *where, const QString &v)
{
    QueryResult r;
    // Shown beside the code in the protocol's table of changes after the reader's box; no
    // field is written from it.
    if (readDataRows(QString::fromLatin1(dataId), QString::fromLatin1(from), QString::fromLatin1(field),
                     QString::fromLatin1(where), {Value(v)}, QString(), r) != ReadOutcome::Rows)
        return QString();
    return r.first(Value(QString())).toString().trimmed();
}

} // namespace

// Works on upper-case text without blanks: a known two-letter code returns itself, otherwise word
// parts are searched and the first hit wins. Combined tests therefore stand before the single
// words they contain.
QString getfamilienstand(const QString &text)
{
    QString t = text.toUpper();
    t.remove(u' ');
    static const QStringList codes{"GL", "GS", "LD", "NV", "VH", "VW", "WG", "WW", "LP"};
    auto has = [&t](const char *s) { return t.contains(QString::fromUtf8(s)); };
    if (codes.contains(t))
        return t;
    // Stands before the marriage tests, so "verheiratet, getrennt lebend" gives "GL" and not "VH".
    if (has("GETRENNT"))
        return QStringLiteral("GL");
    if (has("LEDIG") || has("ALLEINSTEHEND"))
        return QStringLiteral("LD");
    // "Wieder verheiratet, geschieden" loses its blanks, contains both parts and gives "WG";
    // tested after the plain "GESCHIEDEN" it would end as "GS".
    if (has("WIEDERVERH") && has("GESCHIEDEN"))
        return QStringLiteral("WG");
    if (has("GESCHIEDEN"))
        return QStringLiteral("GS");
    if (has("WIEDERVERH") && has("VERWITWET"))
        return QStringLiteral("WW");
    if (has("VERWITWET"))
        return QStringLiteral("VW");
    // "Nicht verheiratet" also contains "VERHEIRATET", so this test must precede the plain one.
    if (has("VERHEIRATET") && has("NICHT"))
        return QStringLiteral("NV");
    if (has("VERHEIRATET"))
        return QStringLiteral("VH");
    if (has("EINGETRAGENE") && (has("LEBENS") || has("PARTNER")))
        return QStringLiteral("LP");
    return QString();
}

QString getland(const QString &text)
{
    // Up to three characters are taken for a code and returned untouched, case and blanks
    // included. Of longer names only Germany is known: "Bundesrepublik Deutschland" gives "D",
    // "Frankreich" an empty string.
    if (text.size() <= 3)
        return text;
    const QString t = text.trimmed().toUpper();
    return t == u"GERMANY" || t.contains(QStringLiteral("DEUTSCHLAND")) ? QStringLiteral("D") : QString();
}

QString getkonfession(const QString &text)
{
    return getkonfession(text, true);
}

QString getkonfession(const QString &text, bool withcatholic)
{
    const QString t = text.trimmed().toLower();
    if (t.isEmpty())
        return QString();
    static const QStringList codes{"rk", "ac", "ak", "bd", "ef", "lt", "rf", "ev", "fr",
                                   "go", "ro", "mu", "is", "ne", "hi", "z",  "ok", "uo",
                                   "cs", "sc", "k",  "av", "oa", "uk", "vd"};
    if (codes.contains(t))
        return t;
    auto has = [&t](const char *s) { return t.contains(QString::fromUtf8(s)); };
    // The order matters: the first rule that fits wins.
    struct Rule
    {
        const char *code, *a, *b;
    };
    // A rule fits when the text contains a and, if given, b. "Evangelisch-lutherisch" reaches "lt"
    // before the general "ev", and "altkatholisch" reaches "ak" before the last rule.
    static const Rule rules[] = {
        {"rk", "röm", "kath"},          {"ac", "anglik", nullptr},    {"ak", "altkath", nullptr},
        {"bd", "buddhi", nullptr},      {"ef", "evang", "freik"},     {"lt", "evang", "luth"},
        {"rf", "ev", "reform"},         {"ev", "evang", nullptr},     {"fr", "franz", "ref"},
        {"go", "griech", "orth"},       {"ro", "russ", "orth"},       {"mu", "muslim", nullptr},
        {"is", "israel", nullptr},      {"ne", "neu", "apost"},       {"hi", "hindu", nullptr},
        {"z", "zeug", "jeho"},          {"ok", "so", "ostki"},        {"uo", "uniert", "ostki"},
        {"cs", "sonder", "christ"},     {"sc", "so", "christ"},       {"k", "keine", "kirche"},
        {"av", "andere", "rel"},        {"oa", "ohne", "angabe"},     {"uk", "ungeklärt", nullptr},
        {"vd", "verschieden", nullptr}, {"rk", "katholisch", nullptr}};
    for (const Rule &r : rules)
        if ((withcatholic || &r != &rules[std::size(rules) - 1]) && has(r.a) && (!r.b || has(r.b)))
            return QString::fromLatin1(r.code);
    return QString();
}

std::optional<QString> getstaat(const QString &text)
{
    return getstaat(text, true);
}

std::optional<QString> getstaat(const QString &text, bool zeroasgerman)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return QString();
    // Three digits count as a finished code and need no table read; "000" becomes "001" only with
    // zeroasgerman.
    if (t.size() == 3 && t.at(0).isDigit() && t.at(1).isDigit() && t.at(2).isDigit())
        return zeroasgerman && t == u"000" ? QStringLiteral("001") : t;
    const QString lower = t.toLower();
    if (lower == u"deutsch")
        return QStringLiteral("001");
    QueryResult r;
    const ReadOutcome read =
        readDataRows(QStringLiteral("st"), QStringLiteral("%d\\stangeh s"), QStringLiteral("s.id, s.bez"),
                     QString(), {}, QStringLiteral("s.id"), r);
    // Kept apart from an empty table, so that a failed read is not taken for an unknown
    // nationality.
    if (read == ReadOutcome::Failed)
        return std::nullopt;
    if (read == ReadOutcome::None)
        return QString();
    // Compares the text with the names in the rows read; a negative index means none matched,
    // otherwise column 0 supplies the code.
    const int found = rowNamingThing(r.rows, t, 1);
    return found < 0 ? QString() : r.rows.at(found).at(0).toString().trimmed();
}

QString getgeschlecht(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return QString();
    // Only the first letter decides: "female" becomes "f" and then "w", "Männlich" becomes "m",
    // and "unbekannt" gives an empty string.
    QString c = t.left(1).toLower();
    if (c == u"f")
        c = QStringLiteral("w");
    return c == u"m" || c == u"w" || c == u"d" || c == u"a" ? c : QString();
}

std::optional<qint64> getgruppe(const QString &name)
{
    return keyByThingName(QStringLiteral("gr"), QStringLiteral("%d\\gruppe g"), QStringLiteral("g.grunr"),
                          {QStringLiteral("g.bez")}, name);
}

// Unlike the group and school lookups, this one hands over two name columns, g.bez and g.wohnort.
std::optional<qint64> getgemeinde(const QString &name)
{
    return keyByThingName(QStringLiteral("ge"), QStringLiteral("%d\\gemeinde g"), QStringLiteral("g.gemnr"),
                          {QStringLiteral("g.bez"), QStringLiteral("g.wohnort")}, name);
}

std::optional<qint64> getschule(const QString &name)
{
    return keyByThingName(QStringLiteral("su"), QStringLiteral("%d\\schule s"), QStringLiteral("s.sunr"),
                          {QStringLiteral("s.bez")}, name);
}

// The label, spelled exactly as here, selects the translation. For these labels a code without a
// text gives an empty string.
QString transformfield(const QString &value, const QString &label)
{
    const QString v = value.trimmed();
    if (v.isEmpty())
        return QString();
    if (label == u"Konfession")
        return codeText("ko", "%d\\konfess k", "k.bez", "trim(k.id) = ?", v);
    if (label == u"Staatsangehörigkeit" || label == u"2. Staatsang.")
        return codeText("st", "%d\\stangeh s", "s.bez", "trim(s.id) = ?", v);
    if (label == u"Geschlecht")
        return v == u"m" ? QStringLiteral("männlich") : v == u"w" ? QStringLiteral("weiblich") : QString();
    // Other labels carry no code, so the value goes back as given, outer blanks included.
    return value;
}

} // namespace kita
