/*
 * Turns the texts of an imported row into the codes and keys the database uses, and creates a
 * municipality where none is found. The table lookups first ask ImportRunLookups::current(), which
 * keeps their answers, misses included, while such an object lives; without one each call reads
 * the database again. A successful createRecord makes that object forget its keys. Nothing found
 * comes back as 0 or an empty string, which callers must test for.
 */
#include "imports/baseimportconverter.h"

#include "data/bo.h"
#include "data/bofactory.h"
#include "data/connection.h"
#include "data/odbc.h"
#include "data/session.h"
#include "data/tables.h"
#include "imports/importbase.h"
#include "util/appcontext.h"
#include "util/namekey.h"

#include <QRegularExpression>
#include <QStringList>
#include <memory>

namespace kita {

namespace {

ImportRunLookups *g_runLookups = nullptr;

// The text a lookup is kept under: its parts apart by a character no name holds.
QString lookupText(std::initializer_list<QString> parts)
{
    // Without the separator {"ab", "c"} and {"a", "bc"} would both become "abc" and share one kept
    // answer.
    QString t;
    for (const QString &p : parts)
        t += p + QChar(0x1f);
    return t;
}

} // namespace

// Binds the object to the session and client number of this moment and puts it in front of any
// earlier one. Objects must end in the reverse order of their making, because the destructor
// simply puts the previous one back.
ImportRunLookups::ImportRunLookups()
    : m_session(currentSession()), m_client(appContext().clientNumber()), m_previous(g_runLookups)
{
    g_runLookups = this;
}

ImportRunLookups::~ImportRunLookups()
{
    g_runLookups = m_previous;
}

ImportRunLookups *ImportRunLookups::current()
{
    // Null also when the session or the client has changed since the object was made, so that
    // callers read the database instead of using another client's keys. An outer object is not
    // tried.
    return g_runLookups && g_runLookups->serves() ? g_runLookups : nullptr;
}

bool ImportRunLookups::serves() const
{
    return m_session && m_session == currentSession() && m_client == appContext().clientNumber();
}

void ImportRunLookups::undo()
{
    m_keys.clear();
    m_rows.clear();
}

bool ImportRunLookups::tablePresent(const QString &table)
{
    const QString name = table.trimmed().toLower();
    auto it = m_present.constFind(name);
    // Absence is kept just like presence. The call needs its kita:: prefix: without it the name
    // would mean this member, which would call itself without end.
    if (it == m_present.constEnd())
        it = m_present.insert(name, kita::tablePresent(name));
    return *it;
}

// No value means the text was not looked up yet; a value of 0 means it was, and nothing matched.
std::optional<qint64> ImportRunLookups::key(const QString &lookup) const
{
    const auto it = m_keys.constFind(lookup);
    return it == m_keys.constEnd() ? std::nullopt : std::optional<qint64>(*it);
}

void ImportRunLookups::keepKey(const QString &lookup, qint64 key)
{
    m_keys.insert(lookup, key);
}

void ImportRunLookups::recordMade()
{
    // The store cannot tell which kept 0 the new record would now answer, so all keys go; the kept
    // rows stay.
    m_keys.clear();
}

// The pointer leads into the store and is good only until the store next changes.
const QueryResult *ImportRunLookups::rows(const QString &lookup) const
{
    const auto it = m_rows.constFind(lookup);
    return it == m_rows.constEnd() ? nullptr : &*it;
}

void ImportRunLookups::keepRows(const QString &lookup, const QueryResult &rows)
{
    m_rows.insert(lookup, rows);
}

QString xBaseImportConverter::getGeschlecht(const QString &text)
{
    const QString t = text.trimmed().toLower();
    if (t.isEmpty())
        return QString();
    if (t == u"w" || t.startsWith(u"weibl") || t == u"f" || t.startsWith(u"mädchen") || t == u"female")
        return QStringLiteral("w");
    if (t == u"m" || t.startsWith(u"männl") || t.startsWith(u"junge") || t == u"male")
        return QStringLiteral("m");
    if (t == u"d" || t.startsWith(u"divers"))
        return QStringLiteral("d");
    return QString();
}

QString xBaseImportConverter::getGeschlechtByName(const QString &vorname)
{
    // The first word decides; a short list of frequent names, the rest stays open.
    static const QStringList female = {
        "anna",  "emma",   "mia",     "hannah",    "hanna", "sophia", "sofia",     "emilia",  "lina",
        "marie", "lena",   "mila",    "clara",     "klara", "ella",   "leonie",    "lea",     "amelie",
        "luisa", "louisa", "johanna", "laura",     "nele",  "ida",    "frieda",    "greta",   "maria",
        "sarah", "julia",  "lisa",    "katharina", "eva",   "paula",  "charlotte", "mathilda"};
    static const QStringList male = {
        "noah",   "leon",   "paul",   "ben",     "finn",      "elias",  "felix",  "jonas", "luis",
        "louis",  "lukas",  "lucas",  "max",     "emil",      "henry",  "theo",   "anton", "jakob",
        "jacob",  "moritz", "david",  "tim",     "tom",       "jan",    "leo",    "karl",  "michael",
        "thomas", "peter",  "stefan", "stephan", "alexander", "daniel", "matteo", "oskar", "oscar"};
    // Asked for every child imported: the pattern is made once.
    static const QRegularExpression wordEnd(QStringLiteral("[\\s-]"));
    // The cut is at the first blank or hyphen: "Anna-Lena" is judged as "anna" and gives "w",
    // while "Hans-Peter" is judged as "hans", which is in neither list, and gives an empty string.
    const QString first = vorname.trimmed().section(wordEnd, 0, 0).toLower();
    if (female.contains(first))
        return QStringLiteral("w");
    if (male.contains(first))
        return QStringLiteral("m");
    return QString();
}

QString xBaseImportConverter::getAnredeByName(const QString &vorname)
{
    const QString g = getGeschlechtByName(vorname);
    if (g == u"w")
        return QStringLiteral("Frau");
    if (g == u"m")
        return QStringLiteral("Herrn");
    return QString();
}

bool xBaseImportConverter::isSameVorname(const QString &a, const QString &b)
{
    // By the name key (a list in capitals writes "IŞIL" for "Işıl"), blind to the hyphens,
    // blanks and dots between given names.
    const auto norm = [](const QString &s) {
        QString t = importNameKey(s);
        t.remove(u'-').remove(u' ').remove(u'.');
        return t;
    };
    const QString x = norm(a), y = norm(b);
    // Two empty names do not count as the same; otherwise rows without a given name would match
    // each other.
    return !x.isEmpty() && x == y;
}

// Goes through the rows by id, then by full name, then by the beginning of the name. The passes
// are separate loops so that an exact match in the last row still wins over a looser one in the
// first. A failed query keeps nothing, so the next call asks again.
QString xBaseImportConverter::getKonfessionID(const QString &text)
{
    const QString t = text.trimmed();
    ImportRunLookups *run = ImportRunLookups::current();
    const QString table = QStringLiteral("konfess");
    if (t.isEmpty() || !(run ? run->tablePresent(table) : tablePresent(table)))
        return QString();
    const QString lookup = lookupText({table});
    QueryResult read;
    const QueryResult *kept = run ? run->rows(lookup) : nullptr;
    if (!kept) {
        Params params;
        const QString filter = serverClientFilter(table, params);
        Connection *c = tableConnection(table);
        if (!c || !c->query(QStringLiteral("SELECT id, bez FROM ") + tableRef(table) +
                                QStringLiteral(" WHERE 1 = 1") + filter,
                            params, read))
            return QString();
        if (run)
            run->keepRows(lookup, read);
        kept = &read;
    }
    const QueryResult &r = *kept;
    const auto cell = [&r](int i, const char *c) {
        return r.value(i, QString::fromLatin1(c)).toString().trimmed();
    };
    for (int i = 0; i < r.size(); ++i)
        if (cell(i, "id").compare(t, Qt::CaseInsensitive) == 0)
            return cell(i, "id");
    for (int i = 0; i < r.size(); ++i)
        if (cell(i, "bez").compare(t, Qt::CaseInsensitive) == 0)
            return cell(i, "id");
    // "röm.-kath." for "römisch-katholisch": a written-out name that begins with the
    // text's letters up to its first dot.
    const QString stem = t.section(u'.', 0, 0);
    if (stem.size() >= 3)
        for (int i = 0; i < r.size(); ++i)
            if (cell(i, "bez").startsWith(stem, Qt::CaseInsensitive))
                return cell(i, "id");
    return QString();
}

// table, key and where enter the statement as written; only value is bound. The result is the
// lowest matching key, or 0 for a blank value, a missing table, a failed query or no match.
qint64 xBaseImportConverter::keyOf(const QString &table, const QString &key, const QString &where,
                                   const QString &value)
{
    const QString v = value.trimmed();
    if (v.isEmpty())
        return 0;
    ImportRunLookups *run = ImportRunLookups::current();
    if (!run && !tablePresent(table))
        return 0;
    const QString lookup = run ? lookupText({table, key, where, v}) : QString();
    if (run) {
        if (!run->tablePresent(table))
            return 0;
        if (const std::optional<qint64> kept = run->key(lookup))
            return *kept;
    }
    Params params;
    // One value for each question mark: "TRIM(plz) = ?" takes one. This has to come before
    // serverClientFilter, whose text stands behind the where text, because the parameters are
    // bound in order.
    for (int i = where.count(u'?'); i > 0; --i)
        params << Value(v);
    // Read where the table is stored: on the server in server mode, not the session's own
    // database, which holds no rows of the client's tables there.
    const QString filter = serverClientFilter(table, params);
    Connection *c = tableConnection(table);
    // The same look-up for every row: its statement stays prepared on the connection.
    CachedStatement st;
    if (c)
        st = c->cached(QStringLiteral("SELECT ") + key + QStringLiteral(" FROM ") + tableRef(table) +
                       QStringLiteral(" WHERE ") + where + filter + QStringLiteral(" ORDER BY ") + key);
    const qint64 found =
        st.isValid() && st->bindAll(params) && st->exec() && st->next() ? st->value(0).toInt() : 0;
    if (run)
        run->keepKey(lookup, found);
    return found;
}

// Both sides of the comparison go through thingNameKey, so the rows are fetched and compared here
// instead of in the statement. They come ordered by key, so the lowest key wins when several rows
// fit.
qint64 xBaseImportConverter::keyNamed(const QString &table, const QString &key, const QStringList &fields,
                                      const QString &name)
{
    const QString wanted = thingNameKey(name);
    if (wanted.isEmpty() || fields.isEmpty())
        return 0;
    ImportRunLookups *run = ImportRunLookups::current();
    if (!run && !tablePresent(table))
        return 0;
    const QString lookup = run ? lookupText({table, key, fields.join(u','), wanted}) : QString();
    if (run) {
        if (!run->tablePresent(table))
            return 0;
        if (const std::optional<qint64> kept = run->key(lookup))
            return *kept;
    }
    Params params;
    const QString filter = serverClientFilter(table, params);
    Connection *c = tableConnection(table);
    QueryResult r;
    qint64 found = 0;
    if (c && c->query(QStringLiteral("SELECT ") + key + QStringLiteral(", ") +
                          fields.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + tableRef(table) +
                          QStringLiteral(" WHERE 1 = 1") + filter + QStringLiteral(" ORDER BY ") + key,
                      params, r))
        for (const auto &row : r.rows) {
            for (int i = 1; !found && i < row.size(); ++i)
                if (thingNameKey(row.at(i).toString()) == wanted)
                    found = row.at(0).toInt();
            if (found)
                break;
        }
    if (run)
        run->keepKey(lookup, found);
    return found;
}

std::unique_ptr<xbo> xBaseImportConverter::newRecord(const QString &dataId,
                                                     const QList<QPair<QString, Value>> &fields)
{
    std::unique_ptr<xbo> bo = BoFactory::catalogueBo(dataId);
    if (!bo)
        return nullptr;
    bo->cname = dataId;
    bo->cautokeymode = QStringLiteral("Md");
    if (!bo->new_())
        return nullptr;
    // Fields the record does not have are passed over, so a caller may offer one text under
    // several field names, as getGemeinde does with bez, name and wohnort.
    for (const auto &[field, value] : fields)
        if (bo->ds.has(field))
            bo->ds.set(field, value);
    return bo;
}

qint64 xBaseImportConverter::createRecord(const RowUnit &unit, const QString &dataId,
                                          const QList<QPair<QString, Value>> &fields)
{
    std::unique_ptr<xbo> made = newRecord(dataId, fields);
    if (!made)
        return 0;
    ImportedMade record(std::move(made));
    if (!unit.write(record))
        return 0;
    // Without this, getGemeinde could create a place twice: the search for the first row has kept
    // 0 for its name, and the next row from the same place would be given that 0.
    if (ImportRunLookups *run = ImportRunLookups::current())
        run->recordMade();
    return record.getkey().toInt();
}

// The name decides; the postcode is tried only when a name was given but not found, so a blank
// name gives 0 even with a postcode.
qint64 xBaseImportConverter::getGemeindeNr(const QString &name, const QString &plz)
{
    const qint64 nr =
        keyNamed(QStringLiteral("gemeinde"), QStringLiteral("gemnr"), {QStringLiteral("bez")}, name);
    if (nr != 0 || name.trimmed().isEmpty() || plz.trimmed().isEmpty())
        return nr;
    return keyOf(QStringLiteral("gemeinde"), QStringLiteral("gemnr"), QStringLiteral("TRIM(plz) = ?"), plz);
}

qint64 xBaseImportConverter::getGemeinde(const RowUnit &unit, const QString &name, const QString &plz)
{
    const QString n = name.trimmed();
    if (n.isEmpty())
        return 0;
    // Asked without the postcode: with it, a new place that shares its postcode with a stored
    // municipality would get that one's number instead of a record of its own.
    if (const qint64 k = getGemeindeNr(n))
        return k;
    return createRecord(unit, QStringLiteral("ge"),
                        {{QStringLiteral("bez"), Value(n)},
                         {QStringLiteral("name"), Value(n)},
                         {QStringLiteral("wohnort"), Value(n)},
                         {QStringLiteral("plz"), Value(plz)}});
}

} // namespace kita
