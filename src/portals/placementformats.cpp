/*
 * Reads the files of three municipal placement portals and fills child, guardian and booking
 * records from them. readPlacementFile detects the format in the raw bytes, decodes and prepares
 * the text and cuts it into record texts, which a caller passes to mapPlacementKind,
 * mapPlacementPerson and mapPlacementBooking. These wrap mapKind, mapPerson and mapBooking, which
 * copy element by element, and cut overlong values with fit once the mapping has succeeded.
 * Elements are found by text search, so names that occur in several places are read from a scope
 * narrowed by xmlSub. A failed lookup travels up through the unread flag or a false result and
 * leaves the record partly filled.
 */
#include "portals/placementformats.h"

#include "kitayear/weektimes.h"
#include "portals/portalcodes.h"
#include "util/escape.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>

namespace kita {

namespace {

// The line break inside record texts and remarks. placementRecords splits at a lone carriage
// return too, so the breaks that preparePlacementText inserts count as line ends there.
const QString CR = QStringLiteral("\r");

QString joined(const QString &a, const QString &b, const QString &sep)
{
    // The separator appears only between two non-empty parts. With one part empty, x + y is just
    // the other part, so a street without a house number gets no trailing blank.
    const QString x = a.trimmed(), y = b.trimmed();
    if (x.isEmpty() || y.isEmpty())
        return x + y;
    return x + sep + y;
}
QString blank(const QString &a, const QString &b)
{
    return joined(a, b, QStringLiteral(" "));
}
QString comma(const QString &a, const QString &b)
{
    return joined(a, b, QStringLiteral(", "));
}
QString newline(const QString &a, const QString &b)
{
    return joined(a, b, CR);
}

// Only the ISO form is cut to ten characters, so "2024-08-01T00:00:00" is read as 1 August 2024.
// The German form must be the whole trimmed text. Anything else yields an invalid date, which
// callers test with isValid or store as empty.
QDate parseDate(const QString &text)
{
    const QString t = text.trimmed();
    QDate d = QDate::fromString(t.left(10), QStringLiteral("yyyy-MM-dd"));
    if (!d.isValid())
        d = QDate::fromString(t, QStringLiteral("dd.MM.yyyy"));
    return d;
}

// The accepted spellings are compared in lower case, so "TRUE" and ".T." count as well. Every
// other text, the empty one included, is false.
bool trueText(const QString &text)
{
    const QString t = text.trimmed().toLower();
    return t == u"1" || t == u"true" || t == u"t" || t == u".t.";
}

// The leading whole number of a text ("2a" gives 2).
int leadingNumber(const QString &text)
{
    // Without a digit at the start, as in "" or "a2", the cut text is empty and toInt gives 0.
    const QString t = text.trimmed();
    qsizetype n = 0;
    while (n < t.size() && t.at(n).isDigit())
        ++n;
    return t.left(n).toInt();
}

// A nationality, country or marital status whose text has no code keeps the text in
// the remark.
void codeOrRemark(Record &r, const char *field, const QString &code, const QString &text, const char *label,
                  bool onNewLine)
{
    // The code is stored even when it is empty. With onNewLine false the line replaces the whole
    // remark; with true it is appended. The call with false therefore has to come before
    // everything else that writes the remark, or the earlier text is lost.
    r.set(QString::fromLatin1(field), Value(code));
    if (!text.trimmed().isEmpty() && code.isEmpty()) {
        const QString line = QString::fromUtf8(label) + text.trimmed();
        const QString remark = r.value(QStringLiteral("bemerkung")).toString();
        r.set(QStringLiteral("bemerkung"), Value(onNewLine ? newline(remark, line) : line));
    }
}

// The relation from the form of address: "Frau..." the mother, "Herr..." the father.
QString relationOf(const QString &anrede)
{
    // Four letters are enough to cover "Herr" as well as "Herrn", the form mapPerson fills in
    // itself. Any other form of address gives an empty relation.
    const QString a = anrede.trimmed().left(4).toLower();
    return a == u"frau" ? QStringLiteral("Mutter") : a == u"herr" ? QStringLiteral("Vater") : QString();
}

// One weekday of a Qarn booking: "von|bis" with times only in the form hh:mm; lunch.
QString qarnDay(const QString &attributes, bool &lunch)
{
    // The text is cut to five characters and must have its colon in third place: "08:30:00" gives
    // "08:30", while "8:30" gives an empty time. A day without usable times becomes "|".
    auto time = [&](const char *name) {
        const QString v = xmlAttribute(attributes, QString::fromLatin1(name)).left(5);
        return v.size() >= 3 && v.at(2) == u':' ? v : QString();
    };
    // lunch is raised here but never lowered, so over a week's calls it tells whether at least one
    // day includes lunch.
    if (xmlAttribute(attributes, QStringLiteral("Mittagessen")) == u"true")
        lunch = true;
    return time("Von") + u'|' + time("Bis");
}

void set(Record &r, const char *field, const Value &v)
{
    r.set(QString::fromLatin1(field), v);
}

// A portal's value longer than its field is cut to the field's width when stored.
void fit(Record &r)
{
    // Touches character fields with a width only; dates, numbers and flags stay as they are. A
    // record without a table definition is left unchanged, because the loop condition tests def
    // first. It runs after the mapping, so the code lookups still see the uncut texts.
    const BoTableDef *def = r.tableDef();
    for (int i = 0; def && i < def->fieldCount(); ++i) {
        const BoField &f = def->field(i);
        const Value v = r.at(i);
        if (f.type == u'C' && f.width > 0 && v.type() == u'C' && v.toString().size() > f.width)
            r.setAt(i, Value(v.toString().left(f.width)));
    }
}

} // namespace

// The mappings of the formats, before the values are fitted to their fields.
// A nationality that cannot be looked up sets unread (its code is left empty).
QString mapKind(PlacementFormat format, const QString &rec, Record &k, bool &unread);
// False means that the record has no person n; nothing has been written to a in that case. A
// failed nationality lookup still returns true and is reported through unread, so both have to be
// checked.
bool mapPerson(PlacementFormat format, const QString &rec, int n, Record &a, PlacementLink &l, bool &unread);
// False means that the school could not be read; bu already holds the start date, times and lunch
// flag by then.
bool mapBooking(PlacementFormat format, const QString &rec, Record &bu);

QString placementFormatCode(PlacementFormat format)
{
    switch (format) {
    case PlacementFormat::Qarn:
        return QStringLiteral("QARN");
    case PlacementFormat::KitaVM:
        return QStringLiteral("KITAVM");
    case PlacementFormat::VlKomm:
        return QStringLiteral("VLKOMM");
    case PlacementFormat::None:
        break;
    }
    return QString();
}

// Compares with the output of placementFormatCode, so both directions share one spelling. Blanks
// around the code and its case do not matter: " qarn " gives Qarn, while an empty or unknown code
// gives None.
PlacementFormat placementFormatOfCode(const QString &code)
{
    for (PlacementFormat f : {PlacementFormat::Qarn, PlacementFormat::KitaVM, PlacementFormat::VlKomm})
        if (placementFormatCode(f) == code.trimmed().toUpper())
            return f;
    return PlacementFormat::None;
}

// Searches the undecoded bytes because the encoding is only known once the format is. The tags are
// plain ASCII and look the same in UTF-8 and Windows-1252.
PlacementFormat identifyPlacementFormat(const QByteArray &raw)
{
    if (raw.contains("<Bedarfsanmeldungen>"))
        return PlacementFormat::Qarn;
    // Both tags are required, so a kitavm file without a single "<zusage>" is not recognised and
    // readPlacementFile reports an unknown format.
    if (raw.contains("<kitavm>") && raw.contains("<zusage>"))
        return PlacementFormat::KitaVM;
    if (raw.contains("<DIDI-VLKOMM>"))
        return PlacementFormat::VlKomm;
    return PlacementFormat::None;
}

QString placementRecordElement(PlacementFormat format)
{
    switch (format) {
    case PlacementFormat::Qarn:
        return QStringLiteral("Bedarfsanmeldung");
    case PlacementFormat::KitaVM:
        return QStringLiteral("zusage");
    case PlacementFormat::VlKomm:
        return QStringLiteral("DIDI-VLKOMM");
    case PlacementFormat::None:
        break;
    }
    return QString();
}

QString decodePlacementText(const QByteArray &raw, PlacementFormat format)
{
    if (format == PlacementFormat::VlKomm) {
        // Where Qt offers no decoder for Windows-1252, Latin-1 stands in. The two differ only in
        // the bytes 0x80 to 0x9F, so umlauts still come out right, but the euro sign and
        // typographic quotes do not.
        QStringDecoder cp("windows-1252");
        return cp.isValid() ? QString(cp.decode(raw)) : QString::fromLatin1(raw);
    }
    QByteArray b = raw;
    if (b.startsWith("\xEF\xBB\xBF"))
        b.remove(0, 3);
    return QString::fromUtf8(b);
}

QString preparePlacementText(const QString &text, PlacementFormat format)
{
    QString t = text;
    if (format == PlacementFormat::KitaVM) {
        // A date-valued "zusage" inside a record would split it: it becomes "zusagedatum".
        const QString start = QStringLiteral("<zusage>20");
        // The 27 characters replaced are the start tag (8), the date (10) and the end tag (9):
        // "<zusage>2024-08-01</zusage>" becomes "<zusagedatum>2024-08-01</zusagedatum>". The
        // search goes on at the same position and still advances, since the new tag no longer
        // matches "<zusage>20".
        for (qsizetype at = t.indexOf(start); at >= 0; at = t.indexOf(start, at))
            t.replace(at, 8 + 10 + 9,
                      QStringLiteral("<zusagedatum>") + t.mid(at + 8, 10) + QStringLiteral("</zusagedatum>"));
    }
    // Has to follow the renaming above. Done first, it would put a line break between "<zusage>"
    // and the date, and the date element would no longer be recognised but taken for the start of
    // a record.
    if (format == PlacementFormat::Qarn || format == PlacementFormat::KitaVM) {
        const QString el = placementRecordElement(format);
        for (const QString &tag : {u'<' + el + u'>', QStringLiteral("</") + el + u'>'})
            t.replace(tag, CR + tag + CR);
    }
    return t;
}

QStringList placementRecords(const QString &text, PlacementFormat format)
{
    const QString el = placementRecordElement(format);
    const QString start = u'<' + el + u'>', end = QStringLiteral("</") + el + u'>';
    QStringList records;
    QStringList lines;
    // Two states, outside and inside a record. Outside, lines are skipped until one consists of
    // the start tag alone, indentation aside. Inside, a further start tag is ordinary content, so
    // records do not nest, and a record whose end tag never comes is dropped when the text ends.
    bool inside = false;
    // "\r\n" stands first in the pattern so that a Windows line end counts as one break and not as
    // two.
    for (const QString &line : text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")))) {
        const QString t = line.trimmed();
        if (!inside) {
            if (t == start) {
                inside = true;
                lines = {line};
            }
            continue;
        }
        // The start and end tag lines belong to the record text, and its lines keep their
        // indentation.
        lines << line;
        if (t == end) {
            records << lines.join(CR);
            inside = false;
        }
    }
    return records;
}

// A filled error marks a failure, and records is then empty. A recognised file in which no
// complete record is found is no error: records is empty and error too, so callers have to test
// both.
PlacementFile readPlacementFile(const QString &path)
{
    PlacementFile f;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        f.error = QStringLiteral("Die Datei '") + path + QStringLiteral("' kann nicht gelesen werden.");
        return f;
    }
    const QByteArray raw = file.readAll();
    f.format = identifyPlacementFormat(raw);
    if (f.format == PlacementFormat::None) {
        f.error = QStringLiteral("Das Format der gewählten Datei konnte nicht identifiziert werden!");
        return f;
    }
    // The order is fixed: the format decides the encoding, preparing works on decoded text, and
    // placementRecords relies on the tags standing on lines of their own.
    f.text = preparePlacementText(decodePlacementText(raw, f.format), f.format);
    f.records = placementRecords(f.text, f.format);
    return f;
}

// ---------------------------------------------------------------- element readers

QString xmlValue(const QString &scope, const QString &name)
{
    // Matches a start tag without attributes and takes the first one in the scope, wherever it is
    // nested. In a Qarn record, "Vorname" occurs under the child, the guardians and the siblings,
    // so callers pass the part cut out by xmlSub instead of the whole record.
    const QString start = u'<' + name + u'>';
    const qsizetype b = scope.indexOf(start);
    if (b < 0)
        return QString();
    const qsizetype e = scope.indexOf(QStringLiteral("</") + name + u'>', b + start.size());
    if (e < 0)
        return QString();
    // Unescaping comes after the cut, so an escaped "&lt;" in a value cannot be mistaken for a
    // tag.
    return fsXMLToStr(Value(scope.mid(b + start.size(), e - b - start.size()))).trimmed();
}

QDate xmlDate(const QString &scope, const QString &name)
{
    return parseDate(xmlValue(scope, name));
}

// Pairs the n-th start tag with the n-th end tag, which fits as long as elements of that name are
// not nested in one another. An n below 1 reads the first element. The result stays escaped
// because it serves as the scope of further reads; xmlValue unescapes it at the end.
QString xmlSub(const QString &scope, const QString &name, int n)
{
    const QString start = u'<' + name + u'>', end = QStringLiteral("</") + name + u'>';
    qsizetype b = -1, e = -1;
    for (int i = 0; i < qMax(1, n); ++i) {
        b = scope.indexOf(start, b + 1);
        e = scope.indexOf(end, e + 1);
        if (b < 0 || e < 0)
            return QString();
    }
    // An end tag that stands before its start tag encloses nothing, so the element counts as
    // missing.
    if (e < b + start.size())
        return QString();
    return scope.mid(b + start.size(), e - b - start.size()).trimmed();
}

// For elements that carry their data in attributes: "<Montag Von="08:00" Bis="16:00"/>" yields
// "Von="08:00" Bis="16:00"". A missing element and one without attributes both yield the empty
// text, so callers cannot tell them apart. The text stays escaped until xmlAttribute reads it.
QString xmlAttributeText(const QString &scope, const QString &name)
{
    const QString open = u'<' + name;
    for (qsizetype b = scope.indexOf(open); b >= 0; b = scope.indexOf(open, b + 1)) {
        const qsizetype from = b + open.size();
        // "<Kind" is not the start of "<Kinder".
        if (from < scope.size() && !scope.at(from).isSpace() && scope.at(from) != u'/' &&
            scope.at(from) != u'>')
            continue;
        const qsizetype gt = scope.indexOf(u'>', from);
        QString text = scope.mid(from, (gt < 0 ? scope.size() : gt) - from).trimmed();
        if (text.endsWith(u'/'))
            text.chop(1);
        return text.trimmed();
    }
    return QString();
}

QString xmlAttribute(const QString &attributes, const QString &name)
{
    const QString key = name + QStringLiteral("=\"");
    // A hit counts only at the start of the text or behind white space, so asking for "Name"
    // passes over "VorName=". If the loop runs out of hits, at is left at -1 and the attribute is
    // missing.
    qsizetype at = -1;
    for (qsizetype from = 0; (at = attributes.indexOf(key, from)) >= 0; from = at + 1)
        if (at == 0 || attributes.at(at - 1).isSpace())
            break;
    if (at < 0)
        return QString();
    const qsizetype begin = at + key.size();
    // Without a closing quote the value runs to the end of the attribute text.
    const qsizetype end = attributes.indexOf(u'"', begin);
    return fsXMLToStr(Value(attributes.mid(begin, (end < 0 ? attributes.size() : end) - begin))).trimmed();
}

// ---------------------------------------------------------------- child

std::optional<QString> mapPlacementKind(PlacementFormat format, const QString &rec, Record &k)
{
    // When unread is set, k has already been filled, but not fitted, and must not be stored. An
    // empty id is a different case: the child was mapped, but the record names no id.
    bool unread = false;
    const QString id = mapKind(format, rec, k, unread);
    if (unread)
        return std::nullopt;
    fit(k);
    return id;
}

namespace {

// The nationality's code; "" with unread set when the nationalities cannot be read.
QString nationalityCode(const QString &text, bool &unread)
{
    // An absent result means the lookup failed; an empty code means the text is not known, which
    // codeOrRemark then notes in the remark. unread is only ever raised, so a later successful
    // lookup does not hide an earlier failure.
    const std::optional<QString> code = getstaat(text);
    unread = unread || !code;
    return code.value_or(QString());
}

} // namespace

QString mapKind(PlacementFormat format, const QString &rec, Record &k, bool &unread)
{
    // The names are converted from UTF-8 because some contain umlauts, such as
    // "Staatsangehörigkeit". Latin-1 would spell them differently and the element would not be
    // found.
    auto v = [&rec](const char *name) { return xmlValue(rec, QString::fromUtf8(name)); };
    auto d = [&rec](const char *name) { return Value(xmlDate(rec, QString::fromUtf8(name))); };
    switch (format) {
    case PlacementFormat::VlKomm: {
        set(k, "anmdat", d("BESTAETIGUNGSDATUM"));
        set(k, "name", Value(v("KIND_NACHNAME")));
        set(k, "vorname", Value(v("KIND_VORNAME")));
        set(k, "strasse", Value(blank(v("KIND_STRASSE"), v("KIND_HAUSNUMMER"))));
        set(k, "plz", Value(v("KIND_PLZ")));
        set(k, "wohnort", Value(v("KIND_ORT")));
        set(k, "ortsteil", Value(v("KIND_ORTSTEIL")));
        set(k, "gebdatum", d("KIND_GEBURTSDATUM"));
        set(k, "gebort", Value(v("KIND_GEBURTSORT")));
        set(k, "geschlecht", Value(getgeschlecht(v("KIND_GESCHLECHT"))));
        set(k, "staatsang", Value(nationalityCode(v("KIND_STAATSANGEHOERIGKEIT"), unread)));
        set(k, "konfess", Value(getkonfession(v("KIND_KONFESSION"))));
        // Only the exact "J" counts as German; a missing element does not. With "J" and further
        // languages "Polnisch" the language field becomes "deutsch Polnisch", without "J" just
        // "Polnisch".
        const bool deutsch = v("KIND_SPRACHEDEUTSCH") == u"J";
        set(k, "famsprnd", Value(!deutsch));
        set(k, "sprache",
            Value(blank(deutsch ? QStringLiteral("deutsch") : QString(), v("KIND_MEHRSPRACHEN"))));
        // The three sibling slots are written in every case, so a sibling missing from the record
        // leaves an empty name and an empty date.
        for (int i = 1; i <= 3; ++i) {
            const QString g = QStringLiteral("GK%1_").arg(i);
            k.set(QStringLiteral("geschw%1vn").arg(i), Value(xmlValue(rec, g + QStringLiteral("VORNAME"))));
            k.set(QStringLiteral("geschw%1gd").arg(i),
                  Value(xmlDate(rec, g + QStringLiteral("GEBURTSDATUM"))));
        }
        set(k, "weitgeschw", Value(v("KIND_WEITERGESCHW")));
        set(k, "anzgeschw", Value(qint64(leadingNumber(v("KIND_WEITERGESCHWANZ")))));
        QString remark = v("KIND_BEMERKUNG");
        if (!v("KIND_IMPFBEMERKUNG").isEmpty())
            remark += CR + CR + QStringLiteral("Hinweis zu Impfungen: ") + v("KIND_IMPFBEMERKUNG");
        set(k, "bemerkung", Value(remark));
        set(k, "geswastun", Value(v("KIND_BESBETRBEDARF")));
        set(k, "telefon", Value(comma(v("EB1_MOBIL"), v("EB1_TELEFON"))));
        set(k, "aufndat", d("KIND_EINTRITTSDATUM"));
        // The id is stored without braces: "{4F-2A}" becomes "4F-2A". Each brace is tested on its
        // own, so an id without them passes unchanged.
        QString id = v("GUID");
        if (id.startsWith(u'{'))
            id.remove(0, 1);
        if (id.endsWith(u'}'))
            id.chop(1);
        return id;
    }
    case PlacementFormat::Qarn: {
        // The child's values are read from this part only, because guardians and siblings use the
        // same element names.
        const QString kind = xmlSub(rec, QStringLiteral("Kind"));
        auto kv = [&kind](const char *name) { return xmlValue(kind, QString::fromUtf8(name)); };
        set(k, "anmdat", d("Anmeldedatum"));
        set(k, "name", Value(kv("Nachname")));
        set(k, "vorname", Value(kv("Vorname")));
        set(k, "gebdatum", Value(xmlDate(kind, QStringLiteral("Geburtsdatum"))));
        set(k, "gebort", Value(kv("Geburtsort")));
        // Reduces a written-out sex to its first letter, for example "weiblich" to "w". Letters
        // other than m, w and d leave the field empty.
        const QString sex = kv("Geschlecht").left(1).toLower();
        set(k, "geschlecht", Value(sex == u"m" || sex == u"w" || sex == u"d" ? sex : QString()));
        const QString staat = kv("Staatsangehörigkeit");
        // Replaces the remark, so it has to run before the "Anmerkungen" are added below. An
        // unknown nationality then comes first and the portal's notes follow on a new line.
        codeOrRemark(k, "staatsang", nationalityCode(staat, unread), staat, "Staatsangehörigkeit: ", false);
        set(k, "sprache", Value(kv("Sprache")));
        const QString integration = xmlAttributeText(kind, QStringLiteral("Integrationsbedarf"));
        // A need counts only when its attribute is exactly "true"; a missing attribute or a
        // missing element gives false.
        auto need = [&integration](const char *name) {
            return Value(xmlAttribute(integration, QString::fromUtf8(name)) == u"true");
        };
        set(k, "eihkoerpb", need("KörperlicheBehinderung"));
        set(k, "eihgeistb", need("SeelischeBehinderung"));
        set(k, "eihsgb8", need("SGB_VII_KJHG"));
        // One attribute with the value "true" is enough, whatever its name; the attributes are not
        // told apart.
        auto anyTrue = [&kind](const char *name) {
            return Value(
                xmlAttributeText(kind, QString::fromLatin1(name)).contains(QStringLiteral("=\"true\"")));
        };
        set(k, "nachweisu", anyTrue("Vorsorgeuntersuchung"));
        set(k, "nachwimpf", anyTrue("Impfberatung"));
        // The name is read in two steps so that no other "Name" element of the child is picked up.
        // The fixed text for no earlier care is stored as an empty field below.
        const QString before =
            xmlValue(xmlSub(kind, QStringLiteral("BisherigeEinrichtung")), QStringLiteral("Name"));
        set(k, "besueinr", Value(before == u"Bisher keine Betreuung" ? QString() : before));
        set(k, "bemerkung",
            Value(newline(k.value(QStringLiteral("bemerkung")).toString(), kv("Anmerkungen"))));
        // The child's address and telephone come from the first guardian of the record, the same
        // element that mapPerson reads for n = 1.
        const QString person = xmlSub(rec, QStringLiteral("Personensorgeberechtigt"));
        const QString adresse = xmlSub(person, QStringLiteral("Adresse"));
        const QString kontakt = xmlSub(person, QStringLiteral("Kontakt"));
        auto av = [&adresse](const char *name) { return xmlValue(adresse, QString::fromLatin1(name)); };
        set(k, "strasse", Value(blank(av("Strasse"), av("Hausnummer"))));
        set(k, "plz", Value(av("Postleitzahl")));
        set(k, "wohnort", Value(av("Wohnort")));
        set(k, "ortsteil", Value(av("Ortsteil")));
        set(k, "telefon",
            Value(comma(xmlValue(kontakt, QStringLiteral("TelefonMobil")),
                        xmlValue(kontakt, QStringLiteral("TelefonPrivat")))));
        set(k, "aufndat",
            Value(xmlDate(xmlSub(rec, QStringLiteral("Betreuungsdaten")), QStringLiteral("Aufnahmedatum"))));
        // Beyond the last sibling xmlSub returns an empty scope, and name and date are then stored
        // empty. A fourth sibling is not taken over.
        for (int i = 1; i <= 3; ++i) {
            const QString g = xmlSub(rec, QStringLiteral("Geschwister"), i);
            k.set(QStringLiteral("geschw%1vn").arg(i), Value(xmlValue(g, QStringLiteral("Vorname"))));
            k.set(QStringLiteral("geschw%1gd").arg(i), Value(xmlDate(g, QStringLiteral("Geburtsdatum"))));
        }
        return v("id");
    }
    // "zusagedatum" exists only in text that went through preparePlacementText; with unprepared
    // text the registration date would stay empty.
    case PlacementFormat::KitaVM: {
        set(k, "anmdat", d("zusagedatum"));
        set(k, "name", Value(v("kind_nname")));
        set(k, "vorname", Value(v("kind_vname")));
        set(k, "gebdatum", d("kind_geb_dat"));
        set(k, "geschlecht", Value(getgeschlecht(v("geschlecht"))));
        // The long form of the denomination is tried first, the short form only if the long one
        // gives no code.
        QString konfess = getkonfession(v("konfession_lang"));
        if (konfess.isEmpty())
            konfess = getkonfession(v("konfession_kurz"));
        set(k, "konfess", Value(konfess));
        const QString staat = v("Staatsangehörigkeit");
        codeOrRemark(k, "staatsang", nationalityCode(staat, unread), staat, "Staatsangehörigkeit: ", false);
        set(k, "sprache", Value(v("familiensprache")));
        set(k, "bemerkung",
            Value(newline(k.value(QStringLiteral("bemerkung")).toString(), v("zusage_bemerkung"))));
        set(k, "strasse", Value(v("strasse")));
        set(k, "plz", Value(v("plz")));
        set(k, "wohnort", Value(v("ort")));
        // "extern" is not a district and goes to the waiting list note instead. A district equal
        // to the town is not repeated as ortsteil.
        const QString bezirk = v("stadtbezirk");
        if (bezirk == u"extern")
            set(k, "wlnotiz", Value(bezirk));
        else if (bezirk != v("ort"))
            set(k, "ortsteil", Value(bezirk));
        set(k, "telefon", Value(comma(v("psb1_mobil"), v("psb1_telefon"))));
        set(k, "aufndat", d("zusage_eintritt_dat"));
        return v("kitavm_kind_id");
    }
    case PlacementFormat::None:
        break;
    }
    return QString();
}

// ---------------------------------------------------------------- persons

PlacementPerson mapPlacementPerson(PlacementFormat format, const QString &rec, int n, Record &a,
                                   PlacementLink *link)
{
    // The link is collected in a local and copied to the caller only for a mapped person, so *link
    // stays untouched with the other two results. With NationalitiesUnread, a is partly filled and
    // must not be stored.
    PlacementLink l;
    bool unread = false;
    if (!mapPerson(format, rec, n, a, l, unread))
        return PlacementPerson::None;
    if (unread)
        return PlacementPerson::NationalitiesUnread;
    fit(a);
    if (link)
        *link = l;
    return PlacementPerson::Mapped;
}

bool mapPerson(PlacementFormat format, const QString &rec, int n, Record &a, PlacementLink &l, bool &unread)
{
    if (format == PlacementFormat::Qarn) {
        // Persons are counted by their elements, so a caller can raise n until None comes back. An
        // element that is present but empty ends that count too.
        const QString p = xmlSub(rec, QStringLiteral("Personensorgeberechtigt"), n);
        if (p.isEmpty())
            return false;
        auto v = [&p](const char *name) { return xmlValue(p, QString::fromUtf8(name)); };
        const QString adresse = xmlSub(p, QStringLiteral("Adresse"));
        const QString kontakt = xmlSub(p, QStringLiteral("Kontakt"));
        auto av = [&adresse](const char *name) { return xmlValue(adresse, QString::fromLatin1(name)); };
        auto kv = [&kontakt](const char *name) { return xmlValue(kontakt, QString::fromUtf8(name)); };
        set(a, "anrede", Value(v("Anrede")));
        set(a, "titel", Value(v("Titel")));
        set(a, "name", Value(v("Nachname")));
        set(a, "vorname", Value(v("Vorname")));
        set(a, "strasse", Value(blank(av("Strasse"), av("Hausnummer"))));
        set(a, "plz", Value(av("Postleitzahl")));
        set(a, "wohnort", Value(av("Wohnort")));
        set(a, "ortsteil", Value(av("Ortsteil")));
        set(a, "telefon", Value(kv("TelefonPrivat")));
        set(a, "telnum",
            Value(kv("TelefonGeschäft") +
                  (kv("TelefonMobil").isEmpty() ? QString() : u'|' + kv("TelefonMobil"))));
        set(a, "email", Value(kv("Mail")));
        set(a, "gebort", Value(v("Geburtsort")));
        // 1 January 1900 and earlier dates are treated as no date of birth and stored empty.
        const QDate geb = xmlDate(p, QStringLiteral("Geburtsdatum"));
        set(a, "gebdatum", Value(geb.isValid() && geb > QDate(1900, 1, 1) ? geb : QDate()));
        const QString staat = v("Staatsangehoerigkeit");
        // The first of three calls that may write the remark: this one starts it, the two for
        // origin and marital status append to it. If all three texts are unknown, the remark ends
        // up with three lines.
        codeOrRemark(a, "staatsang", nationalityCode(staat, unread), staat, "Staatsangehörigkeit: ", false);
        const QString land = v("Herkunftsland");
        codeOrRemark(a, "herkunft", getland(land), land, "Herkunftsland: ", true);
        const QString fam = v("Familienstand");
        codeOrRemark(a, "famstand", getfamilienstand(fam), fam, "Familienstand: ", true);
        // The bank details stand once in the record, outside the guardian elements, and are given
        // to the first person alone. Blanks are removed from IBAN and BIC, so "AB12 3456" is
        // stored as "AB123456".
        if (n == 1) {
            const QString bank = xmlSub(rec, QStringLiteral("Bankverbindung"));
            set(a, "kontoinh", Value(xmlValue(bank, QStringLiteral("Inhaber"))));
            set(a, "iban", Value(xmlValue(bank, QStringLiteral("IBAN")).remove(u' ')));
            set(a, "bic", Value(xmlValue(bank, QStringLiteral("BIC")).remove(u' ')));
        }
        set(a, "erzber", Value(true));
        // Unlike the attributes of the child, these flags are compared regardless of case. The
        // other two formats do not set them, so there they keep their default false.
        l.alleinerz = v("Alleinerziehend").toLower() == u"true";
        l.alleinsorg = v("Alleinsorgeberechtigt").toLower() == u"true";
        // Brings the relation to the spelling relationOf uses: "MUTTER" becomes "Mutter".
        const QString bezug = v("Bezug");
        l.bezzukind = bezug.left(1).toUpper() + bezug.mid(1).toLower();
    } else if (format == PlacementFormat::VlKomm || format == PlacementFormat::KitaVM) {
        if (n < 1 || n > 2)
            return false;
        const bool vl = format == PlacementFormat::VlKomm;
        // The persons of these formats are not nested elements but share a prefix. For n = 2 the
        // surname is read from "EB2_NACHNAME" or "psb2_nname". v adds the prefix; plain reads
        // elements that stand once in the record.
        const QString prefix = vl ? QStringLiteral("EB%1_").arg(n) : QStringLiteral("psb%1_").arg(n);
        auto v = [&](const char *name) { return xmlValue(rec, prefix + QString::fromLatin1(name)); };
        auto plain = [&rec](const char *name) { return xmlValue(rec, QString::fromLatin1(name)); };
        QString anrede = v(vl ? "ANREDE" : "anrede");
        set(a, "titel", Value(v(vl ? "TITEL" : "titel")));
        set(a, "name", Value(v(vl ? "NACHNAME" : "nname")));
        set(a, "vorname", Value(v(vl ? "VORNAME" : "vname")));
        set(a, "telefon", Value(v(vl ? "TELEFON" : "telefon")));
        // telnum holds the business and the mobile number separated by "|", as in the Qarn branch.
        // These formats fill only the second place, so the value starts with the separator.
        const QString mobil = v(vl ? "MOBIL" : "mobil");
        set(a, "telnum", Value(mobil.isEmpty() ? QString() : u'|' + mobil));
        set(a, "email", Value(v(vl ? "EMAIL" : "email")));
        if (vl) {
            // The sex also replaces a missing form of address: "w" gives "Frau", from which
            // relationOf further down derives "Mutter". Without both, address and relation stay
            // empty.
            const QString sex = getgeschlecht(v("GESCHLECHT"));
            if (anrede.isEmpty())
                anrede = sex == u"m"   ? QStringLiteral("Herrn")
                         : sex == u"w" ? QStringLiteral("Frau")
                                       : QString();
            set(a, "strasse", Value(blank(v("STRASSE"), v("HAUSNUMMER"))));
            set(a, "plz", Value(v("PLZ")));
            set(a, "wohnort", Value(v("ORT")));
            set(a, "ortsteil", Value(v("ORTSTEIL")));
            set(a, "gebdatum", Value(xmlDate(rec, prefix + QStringLiteral("GEBURTSDATUM"))));
            set(a, "gebort", Value(v("GEBURTSORT")));
            set(a, "geschlecht", Value(sex));
            set(a, "staatsang", Value(nationalityCode(v("STAATSANGEHOERIGKEIT"), unread)));
            set(a, "konfess", Value(getkonfession(v("KONFESSION"))));
            set(a, "herkunft", Value(getland(v("HERKUNFTSLAND"))));
            // Marital status and "ZAD" stand in the record without a person prefix and are
            // assigned to person 1.
            if (n == 1) {
                set(a, "famstand", Value(getfamilienstand(plain("FAMILIENSTAND"))));
                // extadrnr is set only when the element is filled, so a missing number does not
                // overwrite the field with 0.
                if (!plain("ZAD").isEmpty())
                    set(a, "extadrnr", Value(qint64(leadingNumber(plain("ZAD")))));
            }
            set(a, "beruf", Value(v("BERUF")));
            if (!v("ARBEITGEBER").isEmpty())
                set(a, "bemerkung", Value(QStringLiteral("Arbeitgeber: ") + v("ARBEITGEBER")));
        } else {
            // The persons of a DivaVM offer take the child's address.
            set(a, "strasse", Value(plain("strasse")));
            set(a, "plz", Value(plain("plz")));
            set(a, "wohnort", Value(plain("ort")));
            set(a, "ortsteil", Value(plain("stadtbezirk")));
        }
        set(a, "anrede", Value(anrede));
        set(a, "erzber", Value(true));
        // Must come after the form of address has been completed from the sex, or persons
        // delivered without one would get no relation.
        l.bezzukind = relationOf(anrede);
    } else {
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- booking

QDate placementBookingStart(PlacementFormat format, const QString &rec)
{
    // Reads the same elements as the "aufndat" field in mapKind, so a new child's entry date and
    // the start of its first booking agree. A missing or unreadable date comes back invalid.
    switch (format) {
    case PlacementFormat::VlKomm:
        return xmlDate(rec, QStringLiteral("KIND_EINTRITTSDATUM"));
    case PlacementFormat::Qarn:
        return xmlDate(xmlSub(rec, QStringLiteral("Betreuungsdaten")), QStringLiteral("Aufnahmedatum"));
    case PlacementFormat::KitaVM:
        return xmlDate(rec, QStringLiteral("zusage_eintritt_dat"));
    case PlacementFormat::None:
        break;
    }
    return QDate();
}

bool mapPlacementBooking(PlacementFormat format, const QString &rec, Record &bu)
{
    // On failure bu is left partly filled and unfitted; the caller must not store it.
    if (!mapBooking(format, rec, bu))
        return false;
    fit(bu);
    return true;
}

bool mapBooking(PlacementFormat format, const QString &rec, Record &bu)
{
    auto v = [&rec](const char *name) { return xmlValue(rec, QString::fromLatin1(name)); };
    set(bu, "belvon", Value(placementBookingStart(format, rec)));
    if (format == PlacementFormat::VlKomm) {
        QStringList days;
        for (const char *day : {"MO", "DI", "MI", "DO", "FR"})
            days << xmlValue(rec, QString::fromLatin1(day) + QStringLiteral("_UHRZEITVONEND")) + u'|' +
                        xmlValue(rec, QString::fromLatin1(day) + QStringLiteral("_UHRZEITBISEND"));
        // One "von|bis" per day, joined by "#". A day without times keeps its place as "|", so
        // Monday and Wednesday from eight to twelve give "08:00|12:00#|#08:00|12:00#|#|".
        const QString zeiten = days.join(u'#');
        set(bu, "zeiten", Value(zeiten));
        boWeekTimes wt;
        wt.Init();
        wt.strtotimes(zeiten);
        // The category is derived from the summed minutes only if validatetimes reports nothing;
        // otherwise buzeitkat keeps the value it had.
        if (wt.validatetimes(true).isEmpty())
            set(bu, "buzeitkat", Value(qint64(zeitkatOfRatio(wt.summinutes(), 300, 12))));
        set(bu, "bez", Value(v("DIVA_ZEITRAUM")));
        // Compared in upper case. Both flags are written in every case, so an area other than
        // these two clears them both.
        const QString bereich = v("EINRICHTUNGSBEREICH").toUpper();
        set(bu, "krippenk", Value(bereich == u"KRIPPE"));
        set(bu, "schulkind", Value(bereich == u"HORT"));
        set(bu, "behindert", Value(trueText(v("KIND_BEHINDERUNG"))));
    } else if (format == PlacementFormat::Qarn) {
        const QString care = xmlSub(rec, QStringLiteral("Betreuungsdaten"));
        QStringList days;
        bool lunch = false;
        // Qarn covers six days where vlKOMM has five, so zeiten has six parts here. A day without
        // attributes adds "|" to keep the following days in their places.
        for (const char *day : {"Montag", "Dienstag", "Mittwoch", "Donnerstag", "Freitag", "Samstag"}) {
            const QString attributes = xmlAttributeText(care, QString::fromLatin1(day));
            days << (attributes.isEmpty() ? QStringLiteral("|") : qarnDay(attributes, lunch));
        }
        set(bu, "zeiten", Value(days.join(u'#')));
        set(bu, "mittagvpfl", Value(lunch));
        const QString school =
            xmlAttributeText(xmlSub(rec, QStringLiteral("Kind")), QStringLiteral("Schule"));
        const QString name = xmlAttribute(school, QStringLiteral("Name"));
        // Without a school name none of the school fields is touched, and schulkind keeps its
        // value.
        if (!name.isEmpty()) {
            const QString klasse = xmlAttribute(school, QStringLiteral("Klasse"));
            const int nklasse = leadingNumber(klasse);
            const std::optional<qint64> read = getschule(name);
            // Not read, the school is not unknown: the booking is not written without it.
            if (!read)
                return false;
            const qint64 schule = *read;
            set(bu, "schulkind", Value(true));
            set(bu, "klasse", Value(qint64(nklasse)));
            set(bu, "schule", Value(schule));
            // The note keeps what the number fields cannot hold. Class "2a" is stored as 2 and
            // differs from "2", so the note becomes "2a, " and the school's name. Class "2" at a
            // known school needs no note; a school number of 0 gets one in every case.
            if (schule == 0 || klasse != QString::number(nklasse))
                set(bu, "bemerk", Value(comma(klasse, name)));
        }
    } else if (format == PlacementFormat::KitaVM) {
        set(bu, "bez", Value(v("zusage_angebot")));
    }
    return true;
}

} // namespace kita
