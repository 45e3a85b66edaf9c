/*
 * Turns the free text of imported data into the codes and record numbers that the client's tables
 * use. The methods for codes mostly try fixed spellings first and then search a definitions table
 * through codeOf() or codeNamed(); an empty string means that nothing matched. The methods for
 * numbers search by name, and getJugendamt(), getSchule() and getGemeindeExt() go on to add a
 * record through storeRecord() when the search gives 0. The two setSplitt methods return nothing:
 * they leave their parts in cPLZ and cOrt or in cVorname and cFamName, which the next call
 * overwrites.
 */
#include "admin/importconverter.h"

#include "admin/clipboard_p.h"
#include "data/bo.h"
#include "data/odbc.h"
#include "data/tables.h"
#include "util/appcontext.h"
#include "util/escape.h"
#include "util/namekey.h"

#include <QRegularExpression>
#include <QStringList>

namespace kita {

namespace {

// The words may stand in any order and inside longer words, so "erzieher" also meets "erzieherin".
// Case counts, so callers bring the text to the case of their words first.
bool hasAll(const QString &text, std::initializer_list<const char *> words)
{
    for (const char *w : words)
        if (!text.contains(QLatin1String(w)))
            return false;
    return true;
}

bool threeDigits(const QString &text)
{
    static const QRegularExpression re(QStringLiteral("^[0-9]{3}$"));
    return re.match(text).hasMatch();
}

// The stored text of field from the row of a definitions table meeting the condition;
// empty when the table or the row is missing.
QString codeOf(const QString &field, const QString &table, const QString &where, const QString &value)
{
    if (!tablePresent(table))
        return QString();
    // The value goes in first because its placeholder stands in the condition, ahead of the filter
    // text; the parameters must follow the order of the placeholders.
    Params params{Value(value)};
    const QString filter = serverClientFilter(table, params);
    return tselectValue(field, table, where + filter, Value(QString()), params).toString().trimmed();
}

// The stored text of field from the first row of a definitions table whose designation names
// the thing name by thingNameKey, compared here so that every store finds the same row; empty
// when the table or the row is missing.
QString codeNamed(const QString &field, const QString &table, const QString &name)
{
    if (!tablePresent(table))
        return QString();
    Params params;
    const QString filter = serverClientFilter(table, params);
    Connection *c = tableConnection(table);
    QueryResult r;
    // The condition 1 = 1 gives the filter a WHERE to be appended to. Sorting by the code settles
    // which row wins when several designations name the same thing: the one with the lowest code.
    if (!c || !c->query(QStringLiteral("SELECT ") + field + QStringLiteral(", bez FROM ") + tableRef(table) +
                            QStringLiteral(" WHERE 1 = 1") + filter + QStringLiteral(" ORDER BY ") + field,
                        params, r))
        return QString();
    // The 1 is the position of bez in the SELECT; the code to return is column 0.
    const int found = rowNamingThing(r.rows, name, 1);
    return found < 0 ? QString() : r.rows.at(found).at(0).toString().trimmed();
}

} // namespace

QString xImportConverter::getFamilienstandID(const QString &text)
{
    QString t = text;
    // Blanks inside the text go too, so "nicht verheiratet" becomes "NICHTVERHEIRATET" and a code
    // typed as "v h" is still recognised as "VH".
    t.remove(u' ');
    t = t.toUpper();
    static const QStringList codes{QStringLiteral("GL"), QStringLiteral("GS"), QStringLiteral("LD"),
                                   QStringLiteral("NV"), QStringLiteral("VH"), QStringLiteral("VW"),
                                   QStringLiteral("WG"), QStringLiteral("WW"), QStringLiteral("LP")};
    if (codes.contains(t))
        return t;
    // The order of the tests from here on decides the result, since a text can meet several of
    // them. "Verheiratet, getrennt lebend" gives GL only because this test comes before the one
    // for VERHEIRATET.
    if (hasAll(t, {"GETRENNT"}))
        return QStringLiteral("GL");
    if (hasAll(t, {"LEDIG"}) || hasAll(t, {"ALLEINSTEHEND"}))
        return QStringLiteral("LD");
    // Has to come before the test for GESCHIEDEN alone, which would turn "wiederverheiratet,
    // geschieden" into GS. The pair for VERWITWET below follows the same rule.
    if (hasAll(t, {"WIEDERVERH", "GESCHIEDEN"}))
        return QStringLiteral("WG");
    if (hasAll(t, {"GESCHIEDEN"}))
        return QStringLiteral("GS");
    if (hasAll(t, {"WIEDERVERH", "VERWITWET"}))
        return QStringLiteral("WW");
    if (hasAll(t, {"VERWITWET"}))
        return QStringLiteral("VW");
    // "Nicht verheiratet" also contains VERHEIRATET, so the negated form must be caught before the
    // plain one.
    if (hasAll(t, {"VERHEIRATET", "NICHT"}))
        return QStringLiteral("NV");
    // "Wiederverheiratet" without a word on the earlier marriage ends here as VH. The second
    // spelling accepts a common slip in typing.
    if (hasAll(t, {"VERHEIRATET"}) || hasAll(t, {"VERHEITET"}))
        return QStringLiteral("VH");
    if ((hasAll(t, {"EINGETRAGENE"}) && (hasAll(t, {"LEBENS"}) || hasAll(t, {"PARTNER"}))) ||
        hasAll(t, {"LEBENSPARTNERSCHAFT"}))
        return QStringLiteral("LP");
    return QString();
}

QString xImportConverter::getSpracheID(const QString &text, bool shortForm) const
{
    const QString t = text.trimmed().toLower();
    if (t.isEmpty())
        return QString();
    QString id;
    // Two characters, or five with a hyphen in the third place, are taken as a code, such as "pt"
    // or "pt-br"; such a text is not searched for as a name.
    const bool code = t.size() == 2 || (t.size() == 5 && t.at(2) == u'-');
    if (code) {
        static const QStringList direct{QStringLiteral("de"), QStringLiteral("en"), QStringLiteral("el"),
                                        QStringLiteral("es"), QStringLiteral("it"), QStringLiteral("fr"),
                                        QStringLiteral("hu")};
        // The listed codes are answered without the table, so they work even when sprachen is
        // missing. Other codes must exist there and come back in their stored spelling.
        id = direct.contains(t) ? t
                                : codeOf(QStringLiteral("id"), QStringLiteral("sprachen"),
                                         QStringLiteral("LOWER(TRIM(id)) = ?"), t);
    } else {
        static const QHash<QString, QString> names{{QStringLiteral("deutsch"), QStringLiteral("de")},
                                                   {QStringLiteral("englisch"), QStringLiteral("en")},
                                                   {QStringLiteral("spanisch"), QStringLiteral("es")},
                                                   {QStringLiteral("französisch"), QStringLiteral("fr")},
                                                   {QStringLiteral("italienisch"), QStringLiteral("it")}};
        id = names.contains(t) ? names.value(t)
                               : codeNamed(QStringLiteral("id"), QStringLiteral("sprachen"), t);
    }
    // Cuts the region off, so "pt-br" becomes "pt"; an id without a hyphen stays whole.
    if (shortForm && id.contains(u'-'))
        id = id.section(u'-', 0, 0);
    return id;
}

QString xImportConverter::convertSprachenToIDs(const QString &text, bool shortForm) const
{
    QString t = text.trimmed();
    if (t.isEmpty())
        return QString();
    // The blanks around "und" and the hyphen matter: without them a name containing "und" or a
    // code such as "de-at" would be torn apart. "Deutsch und Englisch/fr" becomes
    // "Deutsch;Englisch;fr" and ends as "de,en,fr".
    for (const char *sep : {" und ", " u. ", " - ", "+", "/", ","})
        t.replace(QLatin1String(sep), QStringLiteral(";"));
    QStringList ids;
    for (const QString &item : t.split(u';')) {
        const QString one = item.trimmed();
        if (one.isEmpty())
            continue;
        // An unknown language is dropped without notice, and one named twice stays twice: "de,
        // Deutsch" gives "de,de".
        const QString id = getSpracheID(one, shortForm);
        if (!id.isEmpty())
            ids << id;
    }
    return ids.join(u',');
}

QString xImportConverter::getStaatsangID(const QString &text) const
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return QString();
    // Three digits are taken as a finished code and returned without a check that a table has it.
    if (threeDigits(t))
        return t;
    const QString low = t.toLower();
    if (low == u"deutsch" || low == u"deutschland" || low == u"de")
        return QStringLiteral("001");
    if (low == u"russisch" || low == u"russland")
        return QStringLiteral("160");
    // Nationalities are searched first and country names second, as the source may hold either;
    // getLandID() asks the same two tables in the opposite order.
    QString id = codeNamed(QStringLiteral("id"), QStringLiteral("stangeh"), t);
    if (id.isEmpty())
        id = codeNamed(QStringLiteral("id"), QStringLiteral("laender"), t);
    return id;
}

QString xImportConverter::getLandID(const QString &text) const
{
    const QString t = text.trimmed().toLower();
    if (t.isEmpty())
        return QString();
    if (threeDigits(t))
        return t;
    if (t == u"deutschland")
        return QStringLiteral("001");
    if (t == u"russisch" || t == u"russland")
        return QStringLiteral("160");
    QString id = codeNamed(QStringLiteral("id"), QStringLiteral("laender"), t);
    if (id.isEmpty())
        id = codeNamed(QStringLiteral("id"), QStringLiteral("stangeh"), t);
    return id;
}

QString xImportConverter::getLandISOofID(const QString &id, const QString &def) const
{
    const QString t = id.trimmed();
    QString iso;
    // These two codes give DE without the table. The comparison is by text, so the leading zeros
    // count: "1" would be looked up in staaten instead.
    if (t == u"000" || t == u"001")
        iso = QStringLiteral("DE");
    else if (!t.isEmpty())
        iso = codeOf(QStringLiteral("iso2"), QStringLiteral("staaten"), QStringLiteral("TRIM(id) = ?"), t);
    return iso.isEmpty() ? def : iso;
}

QString xImportConverter::getQualifikationID(const QString &text)
{
    // The words below are lower case and write umlauts as two letters, so the text must be brought
    // into that form before it is compared.
    const QString t = convertUmlaute(text.trimmed().toLower());
    if (t.isEmpty())
        return QString();
    if (t.size() == 1) {
        const QString up = t.toUpper();
        // A single letter is either a valid code or nothing; it does not go on to the word rules.
        return QStringLiteral("ABDEFGHJKNOPSTUVWYZ").contains(up) ? up : QString();
    }
    // Trainees are sorted out before the rules, where "Erzieherpraktikant" would meet "erzieher"
    // and come out as E instead of V.
    if (hasAll(t, {"praktikant"})) {
        if (hasAll(t, {"erzieher"}))
            return QStringLiteral("V");
        return hasAll(t, {"optiprax"}) ? QStringLiteral("O") : QStringLiteral("B");
    }
    // Also ahead of the rules for a reason: "Sonstige Fachkraft" must give V, while the plain word
    // "fachkraft" gives E further down.
    if (hasAll(t, {"sonstige"})) {
        if (hasAll(t, {"fachkraft"}))
            return QStringLiteral("V");
        return hasAll(t, {"ergaenzungskraft"}) ? QStringLiteral("G") : QStringLiteral("D");
    }
    struct Rule
    {
        std::initializer_list<const char *> words;
        const char *code;
    };
    // The first rule met wins, so narrow rules stand above wide ones: "freigestellte Leitung,
    // Erzieherin" gives F, not E, and "heilpädagogische Fachkraft" gives H because "fachkraft"
    // comes near the end. A new rule has to be placed with this in mind.
    static const Rule rules[] = {
        {{"freigestellt", "leitung"}, "F"},
        {{"erzieher"}, "E"},
        {{"kinderpfleger"}, "K"},
        {{"heilpaedagog"}, "H"},
        {{"heilerziehungspfleg"}, "P"},
        {{"sozialpaedagog", "einf"}, "J"},
        {{"sozialpaedagog"}, "S"},
        {{"assistenzkraft"}, "T"},
        {{"zusatzkraft", "einzelinteg"}, "U"},
        {{"zusatzkraft"}, "Z"},
        {{"schwerpunktkraft"}, "Y"},
        {{"hauswirtschaft"}, "N"},
        {{"technisch"}, "N"},
        {{"fachkraft"}, "E"},
        {{"ergaenzungskraft"}, "K"},
    };
    for (const Rule &r : rules)
        if (hasAll(t, r.words))
            return QString::fromLatin1(r.code);
    return QString();
}

qint64 xImportConverter::getJugendamtNr(const QString &name) const
{
    return keyNamed(QStringLiteral("jugamt"), QStringLiteral("janr"), {QStringLiteral("bez")}, name);
}

qint64 xImportConverter::getSchuleNr(const QString &name) const
{
    // A school is searched by both bez and name, unlike the other searches by name here, which
    // pass bez alone.
    return keyNamed(QStringLiteral("schule"), QStringLiteral("sunr"),
                    {QStringLiteral("bez"), QStringLiteral("name")}, name);
}

qint64 xImportConverter::getGruppenNr(const QString &name) const
{
    return keyNamed(QStringLiteral("gruppe"), QStringLiteral("grunr"), {QStringLiteral("bez")}, name);
}

qint64 xImportConverter::getBeitragNr(const QString &name) const
{
    return keyNamed(QStringLiteral("beitrart"), QStringLiteral("bartnr"), {QStringLiteral("bez")}, name);
}

qint64 xImportConverter::getBeitragNrByID(const QString &id) const
{
    // TRIM takes padding off the stored id, so that a value filled up with blanks can still match.
    return keyOf(QStringLiteral("beitrart"), QStringLiteral("bartnr"), QStringLiteral("TRIM(id) = ?"), id);
}

std::optional<qint64> xImportConverter::getGemeindeWithKennzeichen(const QString &name,
                                                                   const QString &code) const
{
    return clip::getGemeindeWithKennzeichen(name, code);
}

qint64 xImportConverter::getJugendamt(const QString &name, const QString &strasse, const QString &plz,
                                      const QString &ort, const QString &fadnr) const
{
    const QString n = name.trimmed();
    if (n.isEmpty())
        return 0;
    // A youth office that is found is returned as it is; the address and fadnr passed in are then
    // not used.
    if (const qint64 k = getJugendamtNr(n))
        return k;
    return storeRecord(QStringLiteral("ja"),
                       {{QStringLiteral("bez"), Value(n)},
                        {QStringLiteral("name"), Value(n)},
                        {QStringLiteral("strasse"), Value(strasse)},
                        {QStringLiteral("plz"), Value(plz)},
                        {QStringLiteral("wohnort"), Value(ort)},
                        {QStringLiteral("fadnr"), Value(fadnr.trimmed().toLongLong())}});
}

// Returns the key of the new record, or 0 when it could not be set up or written, so callers must
// take 0 as "no record".
qint64 xImportConverter::storeRecord(const QString &dataId, const QList<QPair<QString, Value>> &fields)
{
    const std::unique_ptr<xbo> bo = newRecord(dataId, fields);
    if (!bo || !bo->write())
        return 0;
    // There may be no current import run. If there is one, it hears of the record only after a
    // successful write.
    if (ImportRunLookups *run = ImportRunLookups::current())
        run->recordMade();
    return bo->getkey().toInt();
}

qint64 xImportConverter::getSchule(const QString &name) const
{
    const QString n = name.trimmed();
    if (n.isEmpty())
        return 0;
    if (const qint64 k = getSchuleNr(n))
        return k;
    return storeRecord(QStringLiteral("su"),
                       {{QStringLiteral("bez"), Value(n)}, {QStringLiteral("name"), Value(n)}});
}

std::optional<qint64> xImportConverter::getGruppe(const QString &name, const QString &typ) const
{
    return clip::getGruppe(name, typ);
}

QString xImportConverter::appendMerkmal(const QString &list, const QString &feature)
{
    const QString l = list.trimmed();
    const QString f = feature.trimmed();
    if (f.isEmpty())
        return l;
    // The list keeps a semicolon at both ends: an empty list plus "Asthma" gives ";Asthma;", and
    // adding "Brille" gives ";Asthma;Brille;". A list passed in must already end with one, and a
    // feature it already holds is appended again.
    return l.isEmpty() ? QStringLiteral(";") + f + u';' : l + f + u';';
}

QString xImportConverter::addMerkmal(const QString &list, const QString &feature) const
{
    const QString f = feature.trimmed();
    if (!f.isEmpty() && tablePresent(QStringLiteral("merkmal"))) {
        Params params;
        const QString filter = serverClientFilter(QStringLiteral("merkmal"), params);
        Connection *c = tableConnection(QStringLiteral("merkmal"));
        QueryResult r;
        // The feature is added to the table only when the query succeeded and no row names it.
        // After a failed query nothing is known about the rows, so inserting could create a
        // duplicate.
        if (c &&
            c->query(QStringLiteral("SELECT bez FROM ") + tableRef(QStringLiteral("merkmal")) +
                         QStringLiteral(" WHERE 1 = 1") + filter,
                     params, r) &&
            rowNamingThing(r.rows, f) < 0)
            tsqlexec(QStringLiteral("mm"), QStringLiteral("INSERT INTO merkmal (bez, mnr) VALUES (?, ?)"),
                     {Value(f), Value(appContext().clientNumber())});
    }
    // The child's list gets the feature whether or not the table was extended.
    return appendMerkmal(list, feature);
}

qint64 xImportConverter::getGemeindeExt(const QString &name, const QString &plz) const
{
    const QString n = name.trimmed();
    if (n.isEmpty())
        return 0;
    if (const qint64 k = getGemeindeNr(n))
        return k;
    QList<QPair<QString, Value>> fields{{QStringLiteral("bez"), Value(n)}};
    // The postcode goes along with the name into the search; only the first row found is used
    // below.
    const QueryResult komm = clip::kommrowbyname(n, plz.trimmed());
    if (!komm.isEmpty()) {
        const auto value = [&komm](const char *f) {
            return Value(komm.value(0, QString::fromLatin1(f)).toString().trimmed());
        };
        // bez keeps the imported name, while the other fields come from the row found, whose ort
        // goes into wohnort.
        fields << qMakePair(QStringLiteral("gemkz"), value("gemkz"))
               << qMakePair(QStringLiteral("name"), value("name"))
               << qMakePair(QStringLiteral("strasse"), value("strasse"))
               << qMakePair(QStringLiteral("plz"), value("plz"))
               << qMakePair(QStringLiteral("wohnort"), value("ort"));
    } else {
        // With no row found, the imported name also serves as name and town, and gemkz is not set.
        fields << qMakePair(QStringLiteral("name"), Value(n))
               << qMakePair(QStringLiteral("wohnort"), Value(n))
               << qMakePair(QStringLiteral("plz"), Value(plz));
    }
    return storeRecord(QStringLiteral("ge"), fields);
}

void xImportConverter::setSplittPLZOrt(const QString &text)
{
    // An optional country prefix is skipped and four or five digits are taken: "D-80331 München"
    // gives "80331" and "München", "1010 Wien" gives "1010" and "Wien". The blank before the town
    // may be missing.
    static const QRegularExpression re(QStringLiteral("^(?:[A-Za-z]{1,3}[- ])?([0-9]{4,5})\\s*(.*)$"));
    const QString t = text.trimmed();
    const QRegularExpressionMatch m = re.match(t);
    if (m.hasMatch()) {
        cPLZ = m.captured(1);
        cOrt = m.captured(2).trimmed();
    } else {
        // Cleared so that the postcode of the previous call does not stay beside the new town.
        cPLZ.clear();
        cOrt = t;
    }
}

void xImportConverter::setSplittVorname(const QString &fullName)
{
    // Runs of blanks shrink to one, so the splitting at single blanks below yields no empty parts.
    const QString t = fullName.simplified();
    if (t.contains(u',')) {
        // With a comma the family name comes first: "Müller, Anna Maria" gives "Müller" and "Anna
        // Maria".
        cFamName = t.section(u',', 0, 0).trimmed();
        cVorname = t.section(u',', 1).trimmed();
    } else if (t.contains(u' ')) {
        // Without a comma only the last word is the family name, so "Anna von Berg" gives "Anna
        // von" and "Berg".
        cVorname = t.section(u' ', 0, -2);
        cFamName = t.section(u' ', -1);
    } else {
        cFamName = t;
        cVorname.clear();
    }
}

} // namespace kita
