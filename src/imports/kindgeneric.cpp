#include "imports/kindgeneric.h"

#include "children/childbos.h"
#include "data/bofactory.h"
#include "data/catalogue.h"
#include "data/connection.h"
#include "data/datareader.h"
#include "data/odbc.h"
#include "data/xibanvalidator.h"
#include "fees/bobarten.h"
#include "fees/feelookups.h"
#include "imports/importchildnames.h"
#include "imports/importmatch.h"
#include "imports/importpeople.h"
#include "imports/runmandates.h"
#include "sepa/smandat.h"
#include "util/appcontext.h"
#include "util/money.h"
#include "util/namekey.h"
#include "util/options.h"
#include "util/strings.h"

#include <QHash>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>

namespace kita {

// The objects of a row's child, group place, addresses and guardian links: each takes a new
// record or reads one for every row, so that none is set up again per row.
struct KindRowObjects
{
    Imported<bokind> kind;
    Imported<bogruki> gruki;
    Imported<boadresse> adresse;
    Imported<boerzber> erzber;
};

namespace {

const char *const kDays[] = {"MO", "DI", "MI", "DO", "FR"};

using Column = diKindGeneric::Column;

// The declared column of a name made at run time, found once a name: the table's search
// compares the name with every declared one, which each read of each row would pay again.
std::optional<Column> columnNamed(const QString &name)
{
    thread_local QHash<QString, std::optional<Column>> found;
    if (const auto it = found.constFind(name); it != found.constEnd())
        return *it;
    return *found.insert(name, Column::named(name));
}

// The fields of a column whose name the mode makes of a prefix and a name: a name the
// sheet's table lacks reads as a column the sheet lacks.
QString fieldNamed(const diKindGeneric &sheet, const QString &name)
{
    const std::optional<Column> c = columnNamed(name);
    return c ? sheet.getField(*c) : QString();
}
QDate dateNamed(const diKindGeneric &sheet, const QString &name)
{
    const std::optional<Column> c = columnNamed(name);
    return c ? sheet.getDateField(*c) : QDate();
}
QString timeNamed(const diKindGeneric &sheet, const QString &name)
{
    const std::optional<Column> c = columnNamed(name);
    return c ? sheet.getTimeField(*c) : QString();
}
bool boolNamed(const diKindGeneric &sheet, const QString &name)
{
    const std::optional<Column> c = columnNamed(name);
    return c && sheet.getBoolField(*c);
}

// The template's columns that must hold a date, a time or a number when they are filled:
// a value that cannot be read so is refused, never stored as empty.
const Column kDateColumns[] = {"EINTRITT",      "AUSTRITT",      "KIND_GEBDATUM",   "ANMELDUNG",
                               "BETREUUNG_VON", "BETREUUNG_BIS", "MANDAT_GUELTIGAB"};
const Column kNumberColumns[] = {"GESCHWISTER",
                                 "KIND_ID",
                                 "BZ_DEBITORENNUMMER",
                                 "BZ_FADNR",
                                 "BZ_OBJNR",
                                 "BETREUUNG_WOCHENSTUNDEN",
                                 "BETREUUNG_WOCHENSTUNDEN_BEREICH",
                                 "BETREUUNG_WOCHENTAGE",
                                 "BETREUUNG_TAGESSTUNDEN",
                                 "ELTERNBEITRAG",
                                 "ESSENSBEITRAG",
                                 "ZUSATZBEITRAG"};

// The first key of the rows; 0 when none, nullopt, not yet told, when they cannot be read.
std::optional<qint64> firstKey(const QString &id, const QString &from, const QString &key,
                               const QString &where, const Params &p)
{
    QueryResult r;
    ReadOutcome read;
    {
        ReadFailuresToldByCaller told;
        read = readDataRows(id, from, key, where, p, key, r);
    }
    if (read == ReadOutcome::Failed)
        return std::nullopt;
    return read == ReadOutcome::Rows ? r.rows.at(0).at(0).toInt() : 0;
}

// A record of the client's catalogue tables by its trimmed designation, made when missing.
qint64 findOrCreateImpl(RowUnit &unit, const QString &id, const QString &table, const QString &field,
                        const QString &name, const QList<QPair<QString, Value>> &more = {})
{
    const QString n = name.trimmed();
    if (n.isEmpty())
        return 0;
    // A run finds a name once; what it made is the answer for its next rows.
    ImportRunLookups *run = ImportRunLookups::current();
    const QString lookup =
        run ? QStringLiteral("named\x1f%1\x1f%2\x1f%3\x1f%4").arg(id, table, field, thingNameKey(n))
            : QString();
    if (run)
        if (const std::optional<qint64> kept = run->key(lookup))
            return *kept;
    const auto keep = [run, &lookup](qint64 key, bool made) {
        if (run && key) {
            if (made)
                run->recordMade();
            run->keepKey(lookup, key);
        }
        return key;
    };
    std::unique_ptr<xbo> made = BoFactory::catalogueBo(id, false);
    if (!made)
        return 0;
    ImportedMade bo(std::move(made));
    // New keys from the client's counters, as the program's own records get them.
    bo.cautokeymode = QStringLiteral("Md");
    const QString key = bo.ckeyfield;
    if (key.isEmpty()) {
        // A list of names without keys (the attributes): 1 when the name is there or added.
        // Such a table has no record object; the row gets the client and empty values.
        Connection *c = tableConnection(table);
        const TableDef *def = Catalogue::instance().table(table);
        if (!c || !def)
            return 0;
        Params p;
        const QString own = serverClientFilter(table, p);
        QueryResult names;
        if (!c->query(QStringLiteral("SELECT ") + field + QStringLiteral(" FROM ") + tableRef(table) +
                          QStringLiteral(" WHERE 1 = 1") + own,
                      p, names))
            return 0;
        if (rowNamingThing(names.rows, n) >= 0)
            return keep(1, false);
        QStringList cols, places;
        Params values;
        for (const FieldDef &f : def->fields) {
            cols << f.name;
            places << QStringLiteral("?");
            const QString name = f.name.toLower();
            if (name == field)
                values << Value(n);
            else if (name == u"mnr")
                values << Value(appContext().clientNumber());
            else if (f.type == u'L')
                values << Value(false);
            else if (f.type == u'C' || f.type == u'M')
                values << Value(QString());
            else if (f.type == u'D')
                values << Value(QDate());
            else if (f.type == u'T')
                values << Value(QDateTime());
            else if (f.type == u'Y')
                values << Value(Money());
            else
                values << Value(qint64(0));
        }
        return keep(unit.execute(*c,
                                 QStringLiteral("INSERT INTO ") + tableRef(table) + QStringLiteral(" (") +
                                     cols.join(u',') + QStringLiteral(") VALUES (") + places.join(u',') +
                                     u')',
                                 values)
                        ? 1
                        : 0,
                    true);
    }
    // Records that cannot be read (told) make none: it may be there already.
    const std::optional<qint64> k =
        keyByThingName(id, QStringLiteral("%d\\") + table + QStringLiteral(" t"), QStringLiteral("t.") + key,
                       {QStringLiteral("t.") + field}, n);
    if (!k)
        return 0;
    if (*k > 0)
        return keep(*k, false);
    if (!bo.new_())
        return 0;
    bo.ds.set(field, Value(n));
    for (const auto &[f, v] : more)
        if (bo.ds.has(f))
            bo.ds.set(f, v);
    return unit.write(bo) ? keep(bo.getkey().toInt(), true) : 0;
}

} // namespace

QString joined(const QStringList &parts, const QString &sep)
{
    QStringList out;
    for (const QString &p : parts)
        if (!p.trimmed().isEmpty())
            out << p.trimmed();
    return out.join(sep);
}

qint64 findOrCreateByName(RowUnit &unit, const QString &dataId, const QString &table, const QString &field,
                          const QString &name, const QList<QPair<QString, Value>> &more)
{
    return findOrCreateImpl(unit, dataId, table, field, name, more);
}

QString weekTimesOf(const std::array<QString, 5> &from, const std::array<QString, 5> &to)
{
    QStringList items;
    for (size_t d = 0; d < from.size(); ++d) {
        const bool ok = !from[d].isEmpty() && !to[d].isEmpty() &&
                        QString(from[d]).remove(u':').toInt() < QString(to[d]).remove(u':').toInt();
        items << (ok ? from[d] + u'|' + to[d] : QString());
    }
    return joined(items, QString()).isEmpty() ? QString() : items.join(u'#');
}

bool isNumberText(const QString &t)
{
    static const QRegularExpression num(
        QStringLiteral("^-?(\\d{1,3}(\\.\\d{3})+|\\d+)(,\\d+)?$|^-?\\d+(\\.\\d+)?$"));
    return num.match(t.trimmed()).hasMatch();
}

int bookingCategoryOf(double hoursPerDay, const QString &band, double weeklyHours)
{
    int n = int(hoursPerDay);
    if (n <= 0) {
        bool ok = false;
        const int first = band.section(u'-', 0, 0).trimmed().toInt(&ok);
        if (ok && first > 0)
            n = first + 1;
        else if (weeklyHours > 5)
            n = int(std::floor(weeklyHours / 5));
    }
    return n > 0 ? n - 1 : -1;
}

void diKindGeneric::setMode(const QString &mode)
{
    cmode = mode.trimmed().toUpper();
    const bool ek = cmode == u"EASYKID";
    cpfeb1 = ek ? QStringLiteral("ERZ1") : QStringLiteral("EB1");
    cpfeb2 = ek ? QStringLiteral("ERZ2") : QStringLiteral("EB2");
    cpfbz = ek ? QStringLiteral("ZAHL") : QStringLiteral("BZ");
    clabelbezug = ek ? QStringLiteral("VERWANDSCHAFTSGRAD") : QStringLiteral("BEZUGZUKIND");
    clabellkz = ek ? QStringLiteral("LAND") : QStringLiteral("LKZ");
}

void diKindGeneric::setMerkmale(const QString &list)
{
    cmerkmale = list.trimmed();
    nmerkmale = cmerkmale.isEmpty() ? 0 : int(cmerkmale.count(u';')) + 1;
}

bool diKindGeneric::importFile(const QString &file)
{
    protocol.reset();
    cimpfile = file;
    if (!openCalcDocument(file, 1)) {
        protocol.lines << QStringLiteral("Die Datei '%1' kann nicht gelesen werden: %2").arg(file, error());
        return false;
    }
    const bool facilities = defineFields(1, "EINRICHTUNG") && setMandantWithName;
    const bool names = defineFields(1, "KIND_NAME");
    if (!names) {
        // The user learns which column the sheet lacks, not only that it is not the template.
        protocol.lines << QStringLiteral("Die ausgewählte Datei entspricht nicht dem erwarteten Format!")
                       << QStringLiteral("Es fehlt die Spalte KIND_NAME in Zeile 1.");
        closeDocument();
        return false;
    }
    afterHeader();
    // The attributes' columns are named by the user's list: one the heading lacks would read
    // as no attribute for every child, so the sheet is refused before any row.
    QStringList attributes;
    for (const QString &m : cmerkmale.split(u';'))
        if (!m.trimmed().isEmpty())
            attributes << m.trimmed();
    HeadingColumns heading = headingColumns(attributes);
    if (!heading.lacking.isEmpty()) {
        const QString names = u'\'' + heading.lacking.join(QStringLiteral("', '")) + u'\'';
        protocol.lines << (heading.lacking.size() == 1
                               ? QStringLiteral("Es fehlt die Spalte des Merkmals %1 in Zeile 1; es wurde "
                                                "nichts importiert.")
                               : QStringLiteral("Es fehlen die Spalten der Merkmale %1 in Zeile 1; es wurde "
                                                "nichts importiert."))
                              .arg(names);
        closeDocument();
        return false;
    }
    m_attributes = std::move(heading.columns);
    protocol.tellAbsentColumns(lackedColumns());
    ndatarow = 2;
    if (facilities) {
        FacilityBlocks blocks;
        blocks.more = [this] {
            // A child's row without its facility cannot go to a client: it is refused and
            // named, not passed over in silence.
            while (!getField("KIND_NAME").isEmpty() && getField("EINRICHTUNG").isEmpty()) {
                ++protocol.read;
                ++protocol.refused;
                protocol.lines << refusedRowLine(
                    ndatarow, getField("KIND_NAME") + QStringLiteral(", ") + getField("KIND_VORNAME"),
                    QStringLiteral("Die Spalte EINRICHTUNG ist leer"));
                ++ndatarow;
            }
            return !getField("KIND_NAME").isEmpty();
        };
        blocks.facility = [this] { return getField("EINRICHTUNG"); };
        blocks.activate = [this](const QString &facility) { return activateFacility(facility); };
        blocks.block = [this](const QString &) { importKinder(); };
        runFacilityBlocks(*this, protocol, blocks);
    } else {
        importKinder();
    }
    closeDocument();
    return true;
}

bool diKindGeneric::activateFacility(const QString &facility)
{
    if (setMandantWithName(facility))
        return true;
    if (!setMandantWithId)
        return false;
    // The user may type the client's id ("KITA01") or the facility's number ("09162123").
    if (setMandantWithId(facility))
        return true;
    Connection *c = tableConnection(QStringLiteral("sysman"));
    QueryResult r;
    if (!c || !c->query(QStringLiteral("SELECT id FROM ") + tableRef(QStringLiteral("sysman")) +
                            QStringLiteral(" WHERE einrnummer = ? ORDER BY mannr"),
                        {Value(facility.trimmed())}, r))
        return false;
    // A number that two clients carry names neither.
    return r.size() == 1 && !r.value(0, QStringLiteral("id")).toString().trimmed().isEmpty() &&
           setMandantWithId(r.value(0, QStringLiteral("id")).toString());
}

void diKindGeneric::afterHeader()
{
    if (!easyKid())
        return;
    // The template's column and the export's column it reads in this mode; the template's
    // columns the export does not have stay unread.
    const struct
    {
        Column generic, easyKid;
    } aliases[] = {{"EINTRITT", "EINRICHTUNG_VON"},
                   {"AUSTRITT", "EINRICHTUNG_BIS"},
                   {"KIND_GEBDATUM", "KIND_GEBOREN"},
                   {"KIND_KONFESSION", "KIND_RELIGION"},
                   {"KIND_STAATSANG", "KIND_STAAT"},
                   {"KIND_ID", "ID"},
                   {"KIND_KIBIGWEB_ID", "KIND_PKNR1"},
                   {"ZAHL_IBAN", "IBAN_IBAN"},
                   {"ZAHL_BIC", "IBAN_BIC"},
                   {"BETREUUNG_BEZEICHNUNG", "BETREUUNG"},
                   {"MANDAT_REFERENZ", "IBAN_MANDATSREFERENZ"},
                   {"MANDAT_GUELTIGAB", "IBAN_VON"}};
    for (const auto &a : aliases)
        aliasField(a.generic, a.easyKid);
    for (const Column unread : {Column("KIND_STAATSANG2"), Column("KIND_NR"), Column("ZAHL_BANKNAME")})
        dropField(unread);
}

QStringList diKindGeneric::lackedColumns() const
{
    // The facility column chooses the form of the sheet; KIND_NAME is there already.
    return easyKid() ? missingColumnsOf(kKindEasyKidColumns, {"EINRICHTUNG"})
                     : missingColumnsOf(kKindColumns, {"EINRICHTUNG"});
}

bool diKindGeneric::beginClient(RowUnit &unit, QString &why)
{
    return !easyKid() || addBeitragsArten(unit, why);
}

diKindGeneric::RowChecks diKindGeneric::rowChecks() const
{
    RowChecks c;
    for (const Column &col : kDateColumns)
        c.dates << col.text();
    // The persons' birth dates under the mode's prefixes.
    for (const QString &p : {cpfeb1, cpfeb2, cpfbz})
        c.dates << p + QStringLiteral("_GEBDATUM");
    for (const Column &col : kNumberColumns)
        c.numbers << col.text();
    if (easyKid()) {
        c.dates << QStringLiteral("STUFE_VON") << QStringLiteral("STUFE_BIS");
        c.numbers << QStringLiteral("GESCHWISTER_RANGFOLGE");
    }
    c.times << QStringLiteral("BETREUUNG_ZEITVON") << QStringLiteral("BETREUUNG_ZEITBIS");
    for (const char *d : kDays)
        c.times << QStringLiteral("BETRVON_") + QLatin1String(d)
                << QStringLiteral("BETRBIS_") + QLatin1String(d);
    return c;
}

QString diKindGeneric::checkRow() const
{
    QStringList bad;
    for (const QString &col : m_checks.dates)
        if (const QString t = fieldNamed(*this, col); !t.isEmpty() && !dateNamed(*this, col).isValid())
            bad << QStringLiteral("%1 '%2' ist kein gültiges Datum").arg(col, t);
    for (const QString &col : m_checks.numbers)
        if (const QString t = fieldNamed(*this, col); !t.isEmpty() && !isNumberText(t))
            bad << QStringLiteral("%1 '%2' ist keine Zahl").arg(col, t);
    for (const QString &col : m_checks.times)
        if (const QString t = fieldNamed(*this, col); !t.isEmpty() && timeNamed(*this, col).isEmpty())
            bad << QStringLiteral("%1 '%2' ist keine gültige Uhrzeit").arg(col, t);
    return bad.join(QStringLiteral("; "));
}

void diKindGeneric::importKinder()
{
    const std::optional<qint64> schema = standardSchema();
    m_prev = Previous();
    m_checks = rowChecks();
    BatchRunSetup setup;
    setup.title = QStringLiteral("Kinder aus Exceltabelle importieren");
    setup.table = QStringLiteral("kind");
    ImportRows rows(protocol, setup);
    rows.progress = progress;
    QString setUp = schema ? QString() : schemasUnread();
    if (!schema || !rows.start() ||
        !wholeRunUnit(rows.run(), [&](RowUnit &unit) { return beginClient(unit, setUp); })) {
        protocol.lines
            << QStringLiteral("Zeile %1: %2").arg(ndatarow).arg(setUp.isEmpty() ? rows.error() : setUp);
        // The rows of this client are passed over, so that the next client's rows follow.
        const QString facility = getField("EINRICHTUNG");
        while (!getField("KIND_NAME").isEmpty() && getField("EINRICHTUNG") == facility)
            ++ndatarow;
        return;
    }
    nbeitragsschemanr = *schema;
    m_children.reset();
    m_mandates.reset();
    m_mandateMaker.reset();
    m_objects = std::make_shared<KindRowObjects>();
    m_banks.clear();
    m_maxsheetkindid = 0;
    {
        const int first = ndatarow;
        const QString facility = getField("EINRICHTUNG");
        for (; !getField("KIND_NAME").isEmpty() && getField("EINRICHTUNG") == facility; ++ndatarow)
            m_maxsheetkindid = std::max(m_maxsheetkindid, qint64(getNumField("KIND_ID")));
        ndatarow = first;
    }
    std::optional<ImportRunLookups> lookups;
    std::optional<FeeTypesOfRun> feeTypes;
    // The names are compared by their keys on either store.
    if (auto names = std::make_shared<ImportChildNames>(); names->load())
        m_children = names;
    // The guardians a row looks for likewise, read once for the client's rows.
    ImportPeople people;
    std::optional<ImportPeopleScope> peopleScope;
    if (people.load())
        peopleScope.emplace(&people);
    m_nextKindId = 0;
    m_runMandates.reset();
    if (auto mandates = std::make_shared<RunMandates>(); mandates->load())
        m_runMandates = mandates;
    // The next id of a new child, counted by the run instead of every new child reading the
    // highest of all children again (a read that grows with the client's children). Locally
    // the run holds the database's write lock; on the server its reads see the state its
    // transaction began with and its own rows: either way a read again would give the count.
    // Children that cannot be read give no first id: each new child's row reads it again.
    if (bokind k; !opt::kindidmanuell())
        m_nextKindId = nextChildId(k).value_or(0);
    if (Connection *c = tableConnection(QStringLiteral("kind")); c && c->dialect() == u"sqlite") {
        // The run began its transaction on this database: no other connection writes the
        // mandates until it ends, and within it only this import's own rows add to them.
        auto mandates = std::make_shared<MandateRunState>();
        if (mandates->load(currentDataEnv()))
            m_mandates = mandates;
    }
    // The lookups every row repeats are kept for the run; its rows change no fee type (the
    // client's were set up just before) and the records it makes itself drop the keys kept.
    // Locally no other connection writes until the run ends; on the server the run's reads
    // see the state its transaction began with, so a lookup read again finds what it found
    // the first time.
    lookups.emplace();
    feeTypes.emplace();
    Previous before;
    qint64 kindIdBefore = 0;
    rows.sheetRows(
        *this, [this] { return !getField("KIND_NAME").isEmpty(); },
        [this] { return getField("EINRICHTUNG"); },
        [&] {
            ImportRows::SheetRow row;
            before = m_prev;
            kindIdBefore = m_nextKindId;
            row.who = getField("KIND_NAME") + QStringLiteral(", ") + getField("KIND_VORNAME");
            row.check = checkRow();
            row.unitBody = [this](RowUnit &unit, QString &why, RowResult &result) {
                bool updated = false;
                const bool ok = importRow(unit, why, updated);
                result = updated ? RowResult::Updated : RowResult::Created;
                return ok;
            };
            row.undo = [&] {
                m_prev = before; // addresses of a refused row were undone
                m_nextKindId = kindIdBefore;
                if (m_runMandates)
                    m_runMandates->undo();
                if (m_children)
                    m_children->undo();
                people.undo();
                if (m_mandates)
                    m_mandates->undo();
                if (lookups)
                    lookups->undo();
            };
            row.done = [this, &people](bool written) {
                if (written)
                    people.keep();
                if (written && m_runMandates)
                    m_runMandates->keep();
                if (written && m_children)
                    m_children->keep();
                if (written && m_mandates)
                    m_mandates->keep();
            };
            return row;
        });
    m_children.reset();
    m_mandates.reset();
    m_runMandates.reset();
    m_mandateMaker.reset();
    m_objects.reset();
    m_nextKindId = 0;
    rows.finish();
}

QString diKindGeneric::getAdressIdentStr(const QString &p) const
{
    const auto f = [&](const char *s) { return fieldNamed(*this, p + u'_' + QLatin1String(s)); };
    const QString who = joined({joined({f("ANREDE"), f("TITEL")}, QStringLiteral(" ")),
                                joined({f("NAME"), f("VORNAME")}, QStringLiteral(" "))},
                               QStringLiteral(" "));
    const QString where =
        joined({f("STRASSE"), joined({f("PLZ"), f("ORT")}, QStringLiteral(" "))}, QStringLiteral(", "));
    return joined({who, where}, QStringLiteral(", "));
}

QString diKindGeneric::getBuchungsZeit(const QString &day) const
{
    const QString from = timeNamed(*this, QStringLiteral("BETRVON_") + day);
    const QString to = timeNamed(*this, QStringLiteral("BETRBIS_") + day);
    if (from.isEmpty() || to.isEmpty() ||
        QString(from).remove(u':').toInt() >= QString(to).remove(u':').toInt())
        return QString();
    return from + u'|' + to;
}

QString diKindGeneric::getBuchungsZeiten() const
{
    QStringList items;
    for (const char *d : kDays)
        items << getBuchungsZeit(QString::fromLatin1(d));
    if (joined(items, QString()).isEmpty()) {
        const QString from = getTimeField("BETREUUNG_ZEITVON");
        const QString to = getTimeField("BETREUUNG_ZEITBIS");
        if (from.isEmpty() || to.isEmpty() ||
            QString(from).remove(u':').toInt() >= QString(to).remove(u':').toInt())
            return QString();
        items = QStringList(5, from + u'|' + to);
    }
    return items.join(u'#');
}

int diKindGeneric::bookingCategory(double weeklyHours) const
{
    return bookingCategoryOf(getNumField("BETREUUNG_TAGESSTUNDEN"), getField("STUFE"), weeklyHours);
}

bool diKindGeneric::importRow(RowUnit &unit, QString &why, bool &updated)
{
    const auto F = [this](Column c) { return getField(c); };
    const QString name = F("KIND_NAME");
    const QString vorname = F("KIND_VORNAME");
    const QDate geb = getDateField("KIND_GEBDATUM");
    dab = getDateField("EINTRITT");
    dbis = getDateField("AUSTRITT");

    // A child already in the client is updated, not doubled: found by the sheet's id of the
    // child where it gives one, else by the same names and birth date.
    std::optional<qint64> byId = 0;
    const qint64 id = qint64(getNumField("KIND_ID"));
    const QString extid = F("KIND_NR");
    if (id > 0)
        byId = firstKey(QStringLiteral("ki"), QStringLiteral("%d\\kind k"), QStringLiteral("k.kindnr"),
                        QStringLiteral("k.kindid = ?"), {Value(id)});
    else if (!extid.isEmpty())
        byId = firstKey(QStringLiteral("ki"), QStringLiteral("%d\\kind k"), QStringLiteral("k.kindnr"),
                        QStringLiteral("trim(k.extkindid) = ?"), {Value(extid)});
    // Children not read are none the row's child may be made anew beside.
    if (!byId) {
        why = QStringLiteral("Die gespeicherten Kinder konnten nicht gelesen werden");
        return false;
    }
    qint64 existing = *byId;
    if (existing == 0 && m_children) {
        existing = m_children->find(name, vorname, geb);
    } else if (existing == 0) {
        const std::optional<QList<qint64>> found =
            keysByNames(QStringLiteral("ki"), QStringLiteral("%d\\kind k"), QStringLiteral("k.kindnr"),
                        {QStringLiteral("k.name"), QStringLiteral("k.vorname")}, {name, vorname},
                        geb.isValid() ? QStringLiteral("k.gebdatum = ?") : QString(),
                        geb.isValid() ? Params{Value(geb)} : Params{});
        // Children not read are none the row's child may be made anew beside.
        if (!found) {
            why = QStringLiteral("Die gespeicherten Kinder konnten nicht gelesen werden");
            return false;
        }
        existing = found->value(0);
    }

    if (!m_objects)
        m_objects = std::make_shared<KindRowObjects>();
    Imported<bokind> &kind = m_objects->kind;
    if (existing ? !kind.read(Value(existing)) : !kind.new_()) {
        why = kind.geterror();
        return false;
    }
    updated = existing > 0;
    m_newChild = !updated;
    QString street =
        joined({F("KIND_STRASSE"), F("KIND_HAUSNUMMER"), F("KIND_HAUSNUMZUSATZ")}, QStringLiteral(" "));
    if (!putImportTexts(kind,
                        {
                            {"name", name, "KIND_NAME"},
                            {"vorname", vorname, "KIND_VORNAME"},
                            {"ortsteil", F("KIND_ORTSTEIL"), "KIND_ORTSTEIL"},
                            {"strasse", street, "KIND_STRASSE"},
                            {"plz", F("KIND_PLZ"), "KIND_PLZ"},
                            {"wohnort", F("KIND_ORT"), "KIND_ORT"},
                            {"telefon", F("KIND_TELEFON"), "KIND_TELEFON"},
                            {"bemerkung", F("KIND_BEMERKUNG"), "KIND_BEMERKUNG"},
                            {"sprache", F("SPRACHE"), "SPRACHE"},
                            {"sorgerecht", F("SORGERECHT"), "SORGERECHT"},
                            {"abholer", F("ABHOLER"), "ABHOLER"},
                            {"krankkasse", F("KRANKENKASSE"), "KRANKENKASSE"},
                            {"altid", F("KIND_KIBIGWEB_ID"), "KIND_KIBIGWEB_ID"},
                            {"extkindid", F("KIND_NR"), "KIND_NR"},
                        },
                        why))
        return false;
    // The sort name the lists, the fee runs and their exports name the child by, made as
    // the child's form makes it.
    kind.ds.set(QStringLiteral("fname"), Value(cwc(name, vorname).toUpper().left(50)));
    const QString sexText = F("KIND_GESCHLECHT");
    if (!sexText.isEmpty() && xBaseImportConverter::getGeschlecht(sexText).isEmpty()) {
        why = QStringLiteral("KIND_GESCHLECHT '%1' ist kein bekanntes Geschlecht").arg(sexText);
        return false;
    }
    // A sheet without the sex takes it from the first name by the imports' rules.
    kind.ds.set(QStringLiteral("geschlecht"),
                Value(sexText.isEmpty() ? xBaseImportConverter::getGeschlechtByName(vorname)
                                        : xBaseImportConverter::getGeschlecht(sexText)));
    if (!putImportCodes(kind, *this, QStringLiteral("KIND_"), why))
        return false;
    kind.ds.set(QStringLiteral("gebdatum"), Value(geb));
    kind.ds.set(QStringLiteral("aufndat"), Value(dab));
    kind.ds.set(QStringLiteral("austrdat"), Value(dbis));
    const QDate anm = getDateField("ANMELDUNG");
    kind.ds.set(QStringLiteral("anmdat"), Value(anm.isValid() ? anm : dab));
    kind.ds.set(QStringLiteral("anzgeschw"), Value(qint64(getNumField("GESCHWISTER"))));
    if (getNumField("KIND_ID") > 0)
        kind.ds.set(QStringLiteral("kindid"), Value(qint64(getNumField("KIND_ID"))));
    else if (existing == 0 && !opt::kindidmanuell() &&
             !giveNextChildId(kind.in(unit), m_nextKindId, m_maxsheetkindid + 1, why))
        return false;
    kind.in(unit).lgivekindid = true;
    if (!updated && m_nextKindId > 0 && kind.ds.value(QStringLiteral("kindid")).toInt() == 0)
        kind.ds.set(QStringLiteral("kindid"), Value(m_nextKindId));
    // The status the row gives; else an admission date admits the child, as the intake does,
    // and without one the mode decides.
    const QString status = F("KIND_STATUS");
    if (!status.isEmpty() && status != u"+" && status != u"-") {
        why = QStringLiteral("KIND_STATUS '%1' ist kein Status (+ oder -)").arg(status);
        return false;
    }
    kind.ds.set(QStringLiteral("status"), Value(!status.isEmpty()                ? status
                                                : dab.isValid() || cmode != u"-" ? QStringLiteral("+")
                                                                                 : QStringLiteral("-")));
    ngemnr = xBaseImportConverter::getGemeinde(unit, F("KIND_ORT"), F("KIND_PLZ"));
    kind.ds.set(QStringLiteral("gemnr"), Value(ngemnr));
    if (!m_attributes.empty()) {
        QString list;
        // The attribute columns are named by the user's list, not by the template.
        for (const RunTimeColumn &m : m_attributes)
            if (getRunTimeBoolField(m)) {
                findOrCreateByName(unit, QStringLiteral("mm"), QStringLiteral("merkmal"),
                                   QStringLiteral("bez"), m.text());
                list += u';' + m.text();
            }
        if (!list.isEmpty())
            kind.ds.set(QStringLiteral("merkmale"), Value(list + u';'));
    }
    if (!unit.write(kind)) {
        why = kind.geterror();
        return false;
    }
    nkindnr = kind.getkey().toInt();
    noteImportChild(kind);
    if (m_nextKindId > 0)
        m_nextKindId = qMax(m_nextKindId, kind.ds.value(QStringLiteral("kindid")).toInt() + 1);
    if (m_children)
        m_children->note(kind);
    // A row of a child already there takes every column too: what the sheet adds (a group, a
    // guardian, a booking, an agreement) is made, what it changes is changed, and nothing an
    // earlier run made is made again.

    // Group.
    const qint64 gr =
        findOrCreateByName(unit, QStringLiteral("gr"), QStringLiteral("gruppe"), QStringLiteral("bez"),
                           F("GRUPPE"), {{QStringLiteral("typ"), Value(QStringLiteral("1"))}});
    if (!gr && !F("GRUPPE").isEmpty()) {
        why = QStringLiteral("Gruppe '%1' konnte nicht angelegt werden").arg(F("GRUPPE"));
        return false;
    }
    // Assignments not read are none the child may be given a second time.
    const std::optional<qint64> assigned =
        gr && updated
            ? firstKey(QStringLiteral("gk"), QStringLiteral("%d\\gruki g"), QStringLiteral("g.gknr"),
                       QStringLiteral("g.kindnr = ? AND g.grunr = ?"), {Value(nkindnr), Value(gr)})
            : 0;
    if (!assigned) {
        why = QStringLiteral("Die Gruppenzuordnungen des Kindes konnten nicht gelesen werden");
        return false;
    }
    if (gr && *assigned == 0) {
        Imported<bogruki> &gk = m_objects->gruki;
        if (!gk.new_(Value(nkindnr)))
            return false;
        gk.ds.set(QStringLiteral("kindnr"), Value(nkindnr));
        gk.ds.set(QStringLiteral("grunr"), Value(gr));
        gk.ds.set(QStringLiteral("gkvon"), Value(dab));
        gk.ds.set(QStringLiteral("typ"), Value(QStringLiteral("1")));
        if (!unit.write(gk)) {
            why = gk.geterror();
            return false;
        }
    }

    // Guardians and payer.
    const QString pf[3] = {cpfeb1, cpfeb2, cpfbz};
    QString ident[3];
    for (int i = 0; i < 3; ++i)
        ident[i] = getAdressIdentStr(pf[i]);
    int payerIs = -1; // the guardian who pays
    const QString payerRel = fieldNamed(*this, cpfbz + u'_' + clabelbezug).toLower();
    if (ident[2].isEmpty() && !payerRel.isEmpty())
        for (int i = 0; i < 2; ++i)
            if (!ident[i].isEmpty() && fieldNamed(*this, pf[i] + u'_' + clabelbezug).toLower() == payerRel)
                payerIs = i;
    qint64 adr[3] = {0, 0, 0};
    // The payer's address as this row wrote it, for the mandate.
    std::optional<Record> payerRecord;
    auto addAddress = [&](int i, bool payer) -> qint64 {
        Imported<boadresse> &a = m_objects->adresse;
        a.in(unit).cadrtype = QStringLiteral("E");
        if (!a.new_())
            return 0;
        const QString p = pf[i] + u'_';
        const auto g = [&](const char *s) { return fieldNamed(*this, p + QLatin1String(s)); };
        const struct
        {
            const char *field;
            QString value;
        } cols[] = {
            {"anrede", g("ANREDE")},
            {"titel", g("TITEL")},
            {"name", g("NAME")},
            {"vorname", g("VORNAME")},
            {"ortsteil", g("ORTSTEIL")},
            {"strasse", joined({g("STRASSE"), g("HAUSNUMMER"), g("HAUSNUMZUSATZ")}, QStringLiteral(" "))},
            {"lkz", fieldNamed(*this, p + clabellkz)},
            {"plz", g("PLZ")},
            {"wohnort", g("ORT")},
            {"telefon", g("TELEFON")},
            {"email", g("EMAIL")},
            {"gebort", g("GEBURTSORT")},
            {"beruf", g("BERUF")}};
        for (const auto &c : cols)
            if (!putImportText(a, QString::fromLatin1(c.field), c.value,
                               p + QString::fromLatin1(c.field).toUpper(), why))
                return 0;
        if (!g("TELARBEIT").isEmpty() || !g("MOBIL").isEmpty())
            a.ds.set(QStringLiteral("telnum"), Value(g("TELARBEIT") + u'|' + g("MOBIL")));
        a.ds.set(QStringLiteral("gebdatum"), Value(dateNamed(*this, p + QStringLiteral("GEBDATUM"))));
        a.ds.set(QStringLiteral("erzber"), Value(true));
        if (!putImportCodes(a, *this, p, why) ||
            !putImportCode(a, QStringLiteral("herkunft"), QStringLiteral("st"), QStringLiteral("stangeh"),
                           p + QStringLiteral("HERKUNFT"), *this, why))
            return 0;
        if (payer) {
            const QString b = cpfbz + u'_';
            qint64 deb = qint64(getNumField("BZ_DEBITORENNUMMER"));
            if (deb == 0)
                deb = qint64(getNumField("BZ_FADNR"));
            if (a.ds.has(QStringLiteral("extadrnr")))
                a.ds.set(QStringLiteral("extadrnr"), Value(deb));
            const qint64 obj = qint64(getNumField("BZ_OBJNR"));
            if (a.ds.has(QStringLiteral("extadrpar")))
                a.ds.set(QStringLiteral("extadrpar"), Value(obj ? QString::number(obj) : QString()));
            QString iban = fieldNamed(*this, b + QStringLiteral("IBAN")).remove(u' ').toUpper();
            QString bic = fieldNamed(*this, b + QStringLiteral("BIC")).trimmed();
            QString bank = fieldNamed(*this, b + QStringLiteral("BANKNAME"));
            if (!iban.isEmpty()) {
                auto known = m_banks.constFind(iban);
                if (known == m_banks.constEnd()) {
                    xIBANValidator v;
                    const QString found = v.getBICOfIBAN(iban);
                    known = m_banks.insert(iban, {found, v.cbankname});
                }
                if (bic.isEmpty())
                    bic = known->first;
                if (bank.isEmpty())
                    bank = known->second;
            }
            for (const auto &[f, val] :
                 {std::pair{"iban", iban}, std::pair{"bic", bic}, std::pair{"bankname", bank},
                  std::pair{"kontoinh", fieldNamed(*this, b + QStringLiteral("KONTOINHABER"))}})
                if (a.ds.has(QString::fromLatin1(f)) &&
                    !putImportText(a, QString::fromLatin1(f), val, b + QString::fromLatin1(f).toUpper(), why))
                    return 0;
        }
        if (!unit.write(a)) {
            why = a.geterror();
            return 0;
        }
        noteImportAddress(a);
        if (payer)
            payerRecord = a.ds;
        return a.getkey().toInt();
    };
    auto link = [&](qint64 adrnr, int i, bool guardian) -> bool {
        if (updated) {
            const std::optional<bool> linked = hasGuardianLink(nkindnr, adrnr);
            if (!linked) {
                why = storedPeopleUnread();
                return false;
            }
            if (*linked)
                return true;
        }
        Imported<boerzber> &e = m_objects->erzber;
        if (!e.new_(Value(nkindnr)))
            return false;
        const QString p = pf[i] + u'_';
        QString rel = fieldNamed(*this, p + clabelbezug);
        if (rel.isEmpty() && guardian && lbezugausanrede) {
            const QString anrede = fieldNamed(*this, p + QStringLiteral("ANREDE")).left(4);
            rel = anrede == u"Frau"   ? QStringLiteral("Mutter")
                  : anrede == u"Herr" ? QStringLiteral("Vater")
                                      : QString();
        }
        e.ds.set(QStringLiteral("kindnr"), Value(nkindnr));
        e.ds.set(QStringLiteral("adrnr"), Value(adrnr));
        if (!putImportText(e, QStringLiteral("bezzukind"), rel, p + clabelbezug, why))
            return false;
        e.ds.set(QStringLiteral("erzber"), Value(guardian));
        if (guardian) {
            e.ds.set(QStringLiteral("alleinsorg"),
                     Value(boolNamed(*this, p + QStringLiteral("ALLEINSORGEBERECHTIGT"))));
            e.ds.set(QStringLiteral("alleinerz"),
                     Value(boolNamed(*this, p + QStringLiteral("ALLEINERZIEHEND"))));
        }
        if (!unit.write(e)) {
            why = e.geterror();
            return false;
        }
        noteImportLink(nkindnr, adrnr);
        return true;
    };
    // A guardian an earlier row or run made (a sibling's, in a row further on); nullopt when
    // the stored ones cannot be read (then none is made anew).
    auto knownAddress = [&](int i, bool payer) -> std::optional<qint64> {
        const QString p = pf[i] + u'_';
        const auto g = [&](const char *s) { return fieldNamed(*this, p + QLatin1String(s)); };
        // The child's own guardian of those names, wherever the sheet now says she lives.
        if (updated)
            if (const std::optional<qint64> own = linkedAddressOf(nkindnr, g("NAME"), g("VORNAME")); own != 0)
                return own;
        return knownGuardian(g("NAME"), g("VORNAME"),
                             joined({g("STRASSE"), g("HAUSNUMMER"), g("HAUSNUMZUSATZ")}, QStringLiteral(" ")),
                             g("PLZ"),
                             payer ? fieldNamed(*this, cpfbz + QStringLiteral("_IBAN")) : QString());
    };
    const auto unread = [&why] {
        why = storedPeopleUnread();
        return false;
    };
    for (int i = 0; i < 2; ++i) {
        if (ident[i].isEmpty())
            continue;
        const int other = 1 - i;
        const bool payer = payerIs == i || (!ident[2].isEmpty() && ident[i] == ident[2]);
        if (payer)
            payerIs = i;
        if (ident[i] == m_prev.ident[i] && m_prev.adrnr[i])
            adr[i] = m_prev.adrnr[i];
        else if (ident[i] == m_prev.ident[other] && m_prev.adrnr[other])
            adr[i] = m_prev.adrnr[other];
        else if (const std::optional<qint64> known = knownAddress(i, payer); !known)
            return unread();
        else if (!(adr[i] = *known) && !(adr[i] = addAddress(i, payer)))
            return false;
        if (!link(adr[i], i, true))
            return false;
    }
    if (payerIs < 0 && !ident[2].isEmpty()) {
        if (ident[2] == m_prev.ident[2] && m_prev.adrnr[2])
            adr[2] = m_prev.adrnr[2];
        else if (const std::optional<qint64> known = knownAddress(2, true); !known)
            return unread();
        else if (!(adr[2] = *known) && !(adr[2] = addAddress(2, true)))
            return false;
        if (!link(adr[2], 2, false))
            return false;
    }
    const qint64 payerNr = payerIs >= 0 ? adr[payerIs] : adr[2];
    // A payer an earlier row wrote is taken as that row wrote it: no row changes an
    // address it did not make.
    if (!payerRecord && payerNr > 0 && m_prev.payer &&
        m_prev.payer->valueOr(QStringLiteral("adrnr"), Value()).toInt() == payerNr)
        payerRecord = m_prev.payer;
    for (int i = 0; i < 3; ++i) {
        m_prev.ident[i] = ident[i];
        m_prev.adrnr[i] = adr[i];
    }
    m_prev.payer = payerRecord;
    if (!addBuchung(unit, why))
        return false;

    // Mandate.
    nsmnr = 0;
    const QString ref = F("MANDAT_REFERENZ");
    if (!ref.isEmpty() && payerNr > 0) {
        // A payer an earlier row made pays its siblings by the mandate of that reference.
        if (m_runMandates) {
            nsmnr = m_runMandates->find(payerNr, ref);
        } else {
            QueryResult known;
            if (readDataRows(QStringLiteral("sm"), QStringLiteral("%d\\smandat s"), QStringLiteral("s.smnr"),
                             QStringLiteral("s.adrnr = ? AND s.referenz = ? AND s.gueltig = ?"),
                             {Value(payerNr), Value(ref.trimmed()), Value(true)}, QStringLiteral("s.smnr"),
                             known) == ReadOutcome::Rows &&
                !known.isEmpty())
                nsmnr = known.rows.at(0).at(0).toInt();
        }
    }
    if (!ref.isEmpty() && payerNr > 0 && nsmnr == 0) {
        if (!m_mandateMaker)
            m_mandateMaker = std::make_shared<xsepamandat>();
        xsepamandat &m = *m_mandateMaker;
        m.boSMandat.runstate = m_mandates.get();
        m.cextmandatsreferenz = ref;
        m.dmandategueltigab = getDateField("MANDAT_GUELTIGAB");
        m.payerrecord = payerRecord ? &*payerRecord : nullptr;
        m.kindrecord = &kind.ds;
        nsmnr = m.createmandat(payerNr, nkindnr, false, true);
        m.payerrecord = m.kindrecord = nullptr;
        if (nsmnr > 0 && m_runMandates)
            m_runMandates->add(payerNr, ref, nsmnr);
    }
    return addBeitrag(unit, payerNr, why);
}

QPair<QDate, QDate> diKindGeneric::bookingPeriod() const
{
    const QDate von = getDateField("BETREUUNG_VON");
    if (!von.isValid())
        return {dab, dbis};
    return {von, getDateField("BETREUUNG_BIS")};
}

} // namespace kita
