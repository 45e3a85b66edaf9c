/*
 * Imports children with their guardian, group, booking and fee agreement from a spreadsheet into
 * the current client, one child a row. import() checks settings and sheet, writes the six fee
 * types in a unit of their own and then has each row done by importRow, again in its own unit, so
 * that a refused row takes back its own writes only. The records read for the run are shared by
 * the rows and follow each row's outcome by keep or undo. The steps of a row hand record numbers
 * on through members, so their order matters. One commit ends the run, followed by an HTML
 * protocol.
 */
#include "imports/halvik.h"

#include "children/childbos.h"
#include "data/connection.h"
#include "data/datareader.h"
#include "data/odbc.h"
#include "data/sysids.h"
#include "fees/bobarten.h"
#include "fees/bokindbetr.h"
#include "fees/feetypeimport.h"
#include "imports/baseimportconverter.h"
#include "imports/importgroups.h"
#include "imports/importsettings.h"
#include "io/batchrun.h"
#include "io/importcounts.h"
#include "io/safefile.h"
#include "users/sysbos.h"
#include "util/appcontext.h"
#include "util/escape.h"
#include "util/messages.h"
#include "util/namekey.h"
#include "util/prompter.h"

#include <QDir>
#include <QRegularExpression>
#include <map>
#include <optional>
#include <set>
#include <tuple>
#include <utility>
#include <variant>
#include <vector>

namespace kita {

namespace {

// The operator's fee types, in the order in which an amount is compared with them.
const struct
{
    // The bez of the fee type that this one takes the place of in a first run; empty where it
    // replaces none.
    const char *replaces;
    const char *name;
} kFeeTypes[6] = {{"Grundbeitrag", "MB kurz"},
                  {"Spielgeld", "MB kurz geschwisterermäßigt"},
                  {"", "MB lang"},
                  {"", "MB lang geschwisterermäßigt"},
                  {"", "MB verl."},
                  {"", "MB verl. geschwisterermäßigt"}};

// The first run of digits as a number; 0 when there is none.
qint64 firstDigits(const QString &text)
{
    static const QRegularExpression digits(QStringLiteral("\\d+"));
    const QRegularExpressionMatch m = digits.match(text);
    // Fifteen digits always fit into a qint64, so a longer run is cut instead of failing the
    // conversion and giving 0. "D-00123/4" gives 123.
    return m.hasMatch() ? m.captured().left(15).toLongLong() : 0;
}

// A stored surname matches the given one where both have one name key, an apostrophe of
// the given one standing for any one character (the export's lost letters).
bool sameSurname(const QString &stored, const QString &given)
{
    // Composed form makes an umlaut one character however it was stored; otherwise the comparison
    // by position below would shift.
    QString s = stored.normalized(QString::NormalizationForm_C).trimmed();
    const QString g = given.normalized(QString::NormalizationForm_C).trimmed();
    // The stored letters where the export lost them are the export's apostrophes, so that the
    // rest is compared by the key like every name.
    if (g.contains(u'\'')) {
        // Each apostrophe stands for exactly one character, so the lengths must agree. "M'ller"
        // matches the stored "Müller", whose second letter is turned into an apostrophe, but not
        // "Mueller", which is one letter longer.
        if (s.size() != g.size())
            return false;
        for (qsizetype i = 0; i < s.size(); ++i)
            if (g.at(i) == u'\'')
                s[i] = u'\'';
    }
    return importNameKey(s) == importNameKey(g);
}

} // namespace

// The client's children or addresses of the postcodes a run looks in, each postcode's read
// once instead of every row reading all records of its postcode again (a town of one
// postcode has them all). A row's own writes are noted, and a refused row's taken back
// with it.
class HalvikPeople
{
public:
    HalvikPeople(QString dataId, QString table, QString key)
        : m_dataId(std::move(dataId)), m_table(std::move(table)), m_key(std::move(key))
    {
    }

    // The first record by key whose surname (sameSurname), first name (by its key), postcode
    // and standardised street are those given; 0 when none, nothing when the postcode's
    // records cannot be read.
    std::optional<qint64> find(const QString &name, const QString &vorname, const QString &plz,
                               const QString &street)
    {
        if (!load(plz))
            return std::nullopt;
        // The index narrows the search by postcode, first name and street. The surname cannot be
        // part of the key, as an apostrophe in it matches any character, so it is compared record
        // by record. The key set is ordered, which makes the lowest record number win.
        const auto it = m_index.find({plz, importNameKey(vorname), getStreetStd(street)});
        if (it == m_index.end())
            return 0;
        for (const qint64 k : it->second)
            if (sameSurname(m_byKey.at(k).name, name))
                return k;
        return 0;
    }
    // A record a row wrote, as its business object wrote it.
    void note(const ImportedBo &record)
    {
        const auto f = [&record](const char *name) { return record.ds.value(QString::fromLatin1(name)); };
        const qint64 k = record.getkey().toInt();
        const auto old = m_byKey.find(k);
        // The former state goes into the journal before drop removes it, so that undo can put it
        // back. A record not held so far is noted without one, and undo then just drops it.
        m_journal.push_back(Noted{k, old == m_byKey.end() ? std::nullopt : std::optional(old->second)});
        drop(k);
        // Formed exactly as load forms its records and find its key; if one of the three differed,
        // a record written by a row would not be found by the next.
        const Person p{f("name").toString(), f("plz").toString().trimmed(),
                       importNameKey(f("vorname").toString()), getStreetStd(f("strasse").toString())};
        // A postcode not read yet is read with the record when a row looks in it.
        if (m_loaded.count(p.plz))
            put(k, p);
    }
    // The maps already hold the row's changes, so accepting them only means forgetting the way
    // back.
    void keep() { m_journal.clear(); }
    void undo()
    {
        // Backwards, because a row can note one record twice or read a postcode between two notes:
        // the oldest state has to be put back last.
        for (auto it = m_journal.rbegin(); it != m_journal.rend(); ++it) {
            if (const auto *loaded = std::get_if<Loaded>(&*it)) {
                // Read within the row: read again from what stays.
                m_loaded.erase(loaded->plz);
                // Taking away the mark alone is not enough: the records held for the postcode may
                // include what the refused row wrote, and reading again only adds and overwrites.
                for (auto p = m_byKey.begin(); p != m_byKey.end();) {
                    if (p->second.plz != loaded->plz) {
                        ++p;
                        continue;
                    }
                    // Before the erase, as the index entry is found through the record that the
                    // erase destroys.
                    unindex(p->first, p->second);
                    p = m_byKey.erase(p);
                }
            } else {
                const Noted &noted = std::get<Noted>(*it);
                drop(noted.key);
                if (noted.old)
                    put(noted.key, *noted.old);
            }
        }
        m_journal.clear();
    }

private:
    struct Person
    {
        QString name;                 // as stored, for the export's apostrophes
        QString plz, vorname, street; // trimmed, by its key, standardised
    };
    using Place = std::tuple<QString, QString, QString>; // postcode, first name, street
    // Journal entry for a postcode that was read during the current row.
    struct Loaded
    {
        QString plz;
    };
    // Journal entry for a record the current row wrote; old is empty when the record was not held
    // before.
    struct Noted
    {
        qint64 key;
        std::optional<Person> old;
    };

    // The postcode's records, read when a row first looks in it; false when they cannot be.
    bool load(const QString &plz)
    {
        // A postcode without any record is marked as read too, so it is not asked for again with
        // every new child of that town.
        if (m_loaded.count(plz))
            return true;
        QueryResult n, r;
        const QString from = QStringLiteral("%d\\") + m_table + QStringLiteral(" t");
        const QString where = QStringLiteral("trim(t.plz) = ?");
        // The row's protocol line tells a failure.
        ReadFailuresToldByCaller told;
        // The reader gives no rows as it gives a failure: the count tells them apart.
        if (readDataRows(m_dataId, from, QStringLiteral("count(*) AS n"), where, {Value(plz)}, QString(),
                         n) != ReadOutcome::Rows)
            return false;
        if (n.rows.at(0).at(0).toInt() > 0 &&
            readDataRows(m_dataId, from,
                         QStringLiteral("t.") + m_key +
                             QStringLiteral(", t.name, t.vorname, t.plz, t.strasse"),
                         where, {Value(plz)}, QStringLiteral("t.") + m_key, r) != ReadOutcome::Rows)
            return false;
        for (int i = 0; i < r.size(); ++i) {
            const Person p{r.value(i, QStringLiteral("name")).toString(),
                           r.value(i, QStringLiteral("plz")).toString().trimmed(),
                           importNameKey(r.value(i, QStringLiteral("vorname")).toString()),
                           getStreetStd(r.value(i, QStringLiteral("strasse")).toString())};
            // The store's comparison may take more than the same postcode.
            if (p.plz == plz)
                put(r.value(i, m_key).toInt(), p);
        }
        m_loaded.insert(plz);
        // The read took place in the middle of a row and may contain that row's own writes, so it
        // has to be undone with the row like a noted record.
        m_journal.push_back(Loaded{plz});
        return true;
    }
    // note and undo drop the key before they put it, because a record that changed its street or
    // postcode would otherwise stay indexed under its former place as well.
    void put(qint64 k, const Person &p)
    {
        m_byKey[k] = p;
        m_index[{p.plz, p.vorname, p.street}].insert(k);
    }
    // The record given must be the one held for the key, since its place leads to the index entry.
    // A place left without keys is removed.
    void unindex(qint64 k, const Person &p)
    {
        const auto it = m_index.find({p.plz, p.vorname, p.street});
        it->second.erase(k);
        if (it->second.empty())
            m_index.erase(it);
    }
    // Does nothing for a key that is not held. note relies on this for new records, and undo for
    // records that have already gone with their postcode.
    void drop(qint64 k)
    {
        const auto it = m_byKey.find(k);
        if (it == m_byKey.end())
            return;
        unindex(k, it->second);
        m_byKey.erase(it);
    }

    const QString m_dataId, m_table, m_key;
    std::set<QString> m_loaded;
    std::map<qint64, Person> m_byKey; // the records of the postcodes read
    std::map<Place, std::set<qint64>> m_index;
    std::vector<std::variant<Loaded, Noted>> m_journal; // the current row's
};

// The position in this list is the "kind" used throughout: it also selects the entry of kFeeTypes,
// settings.amounts and m_feeTypes. A change of order in one of them must be made in all.
const char *const diMBHalvik::kFeeIds[6] = {"K1", "K2", "L1", "L2", "V1", "V2"};

diMBHalvik::Settings diMBHalvik::storedSettings()
{
    const IniProfile &ini = appContext().ini(IniScope::System);
    Settings s;
    s.complete = true;
    for (int i = 0; i < 6; ++i) {
        const SettingDef amount = importSettingDefs().halvikbetrag.keyed(QLatin1String(kFeeIds[i]));
        const auto m = Money::parse(IniRows(ini).text(amount).trimmed());
        // A single amount that is missing or unreadable makes the whole set incomplete, and
        // import() then stops before it writes anything.
        s.complete = s.complete && m.has_value();
        s.amounts[i] = m.value_or(Money());
    }
    const QDate start =
        QDate::fromString(importText(importSettingDefs().halvikbeginn), QStringLiteral("dd.MM.yyyy"));
    // Without a readable date the start stays as Settings initialises it.
    if (start.isValid())
        s.start = start;
    return s;
}

// Both sides are rounded to two places, as the sheet's amount arrives through a double. The first
// match counts: if K1 and K2 had the same amount, the result would be 0 for both. No match gives
// -1, which kindLabel and kindCategory accept.
int diMBHalvik::kindOfAmount(const Money &amount) const
{
    for (int i = 0; i < 6; ++i)
        if (settings.amounts[i].rounded(2) == amount.rounded(2))
            return i;
    return -1;
}

// Two neighbouring kinds, the full and the reduced fee, share a label: 0 and 1 give "kurz", 2 and
// 3 "lang", 4 and 5 "verl.".
QString diMBHalvik::kindLabel(int kind)
{
    static const char *const labels[3] = {"kurz", "lang", "verl."};
    return kind < 0 ? QString() : QString::fromLatin1(labels[kind / 2]);
}

// Pairs the kinds as kindLabel does: 0 and 1 give 2, 2 and 3 give 3, 4 and 5 give 4. An amount
// that matches no fee type gives 0.
int diMBHalvik::kindCategory(int kind)
{
    return kind < 0 ? 0 : 2 + kind / 2;
}

// Runs in a unit of its own before the first row, because the agreements refer to the numbers it
// leaves in m_feeTypes. The first fee type that cannot be read or saved ends the import.
bool diMBHalvik::createBeitragsarten(RowUnit &, QString &why)
{
    xBeitragsArtenImportService service;
    service.dab = dab;
    for (int i = 0; i < 6; ++i) {
        const QString name = QString::fromUtf8(kFeeTypes[i].name);
        // A fee type of this name from a run before is brought up to date, so that another
        // run leaves one of each; else the fee type it replaces takes its place.
        // Fee types that cannot be read make none: this one may be there already.
        std::optional<qint64> known;
        {
            ReadFailuresToldByCaller told;
            known = keyByThingName(QStringLiteral("ba"), QStringLiteral("%d\\beitrart b"),
                                   QStringLiteral("b.bartnr"), {QStringLiteral("b.bez")}, name);
        }
        if (!known) {
            why = QStringLiteral("Die Beitragsarten des Mandanten konnten nicht gelesen werden.");
            return false;
        }
        // In a first run the name to look for is the replaced one, so "Grundbeitrag" becomes "MB
        // kurz". In a later run "MB kurz" is there already and is passed as both the old and the
        // new name.
        const bool again = *known > 0;
        m_feeTypes[i] = service.saveBeitragsart(
            again ? name : QString::fromUtf8(kFeeTypes[i].replaces), name, QString::fromLatin1(kFeeIds[i]),
            QStringLiteral("GB"), QStringLiteral("B"), settings.amounts[i], QString(), false, false);
        if (m_feeTypes[i] <= 0) {
            why = QStringLiteral("Die Beitragsart '%1' konnte nicht gespeichert werden.").arg(name);
            return false;
        }
    }
    return true;
}

// Gives the number of the client record below the current client that stands for the school, and
// creates it in the row's unit when there is none. A blank name or a failure gives 0; when the
// creation fails, m_areaError holds the reason for the row's protocol line.
qint64 diMBHalvik::getManBereichNr(RowUnit &unit, const QString &nameIn)
{
    const QString name = nameIn.trimmed();
    if (name.isEmpty())
        return 0;
    if (name == m_cbereich && m_nmbnr > 0)
        return m_nmbnr;
    m_cbereich = name;
    m_nmbnr = 0;
    Connection *c = tableConnection(QStringLiteral("sysman"));
    QueryResult r;
    if (!c || !c->query(QStringLiteral("SELECT mannr, einrichtng, name FROM ") +
                            tableRef(QStringLiteral("sysman")) +
                            QStringLiteral(" WHERE parentnr = ? ORDER BY mannr"),
                        {Value(nmannr)}, r))
        return 0;
    // The school may stand in either column. The comparison is exact apart from outer blanks, so a
    // different spelling of the name leads to an area of its own.
    for (int i = 0; i < r.size(); ++i)
        if (r.value(i, QStringLiteral("einrichtng")).toString().trimmed() == name ||
            r.value(i, QStringLiteral("name")).toString().trimmed() == name)
            return m_nmbnr = r.value(i, QStringLiteral("mannr")).toInt();
    // The client counter may lag behind clients written without it (an installation's
    // first client): the new area's key must lie above every client's.
    NewIntSysIDBlock(QStringLiteral("SYSMAN"), 0, QStringLiteral("sysman"), QStringLiteral("mannr"));
    Imported<bomandant> area;
    if (!area.new_()) {
        m_areaError = area.geterror();
        return 0;
    }
    area.ds.set(QStringLiteral("parentnr"), Value(nmannr));
    area.ds.set(QStringLiteral("einrart"), Value(QStringLiteral("M")));
    area.ds.set(QStringLiteral("einrichtng"), Value(name));
    if (!unit.write(area)) {
        m_areaError = area.geterror();
        return 0;
    }
    return m_nmbnr = area.getkey().toInt();
}

// Postcode and town share one cell. "12345 Musterstadt" gives "12345" here and "Musterstadt" in
// ort(), which skips the five characters and the blank after them.
QString diMBHalvik::plz() const
{
    return getField("EB1_ORT").left(5).trimmed();
}

QString diMBHalvik::ort() const
{
    return getField("EB1_ORT").mid(6).trimmed();
}

// "Herr" is stored in the form used in an address. addBezugsperson compares with this changed
// form, so the two must stay in step.
QString diMBHalvik::salutation() const
{
    const QString a = getField("EB1_ANREDE");
    return a == u"Herr" ? QStringLiteral("Herrn") : a;
}

// A cell without digits gives 0, which abgleichAdressDaten takes as "no number given".
qint64 diMBHalvik::debtorNumber() const
{
    return firstDigits(getField("DEB_NR"));
}

// Collects lines for the current row only. They reach the run's log when the row is accepted and
// are dropped when it is refused.
void diMBHalvik::addLog(const QString &text)
{
    m_rowLog << text.toHtmlEscaped() + QStringLiteral("<br>");
}

// True means that the protocol was written and shown, not that children were imported; the
// counters tell that. Each way out between opening the sheet and reading its rows closes the
// document first.
bool diMBHalvik::import(const QString &file)
{
    nmannr = appContext().clientNumber();
    nread = ncreated = ncontinued = nrefused = nkindercount = 0;
    m_log.clear();
    m_cbereich.clear();
    m_nmbnr = 0;
    if (file.isEmpty() || !QFileInfo(file).isFile())
        return false;
    // Asked before the sheet is opened: the fee types are written with these amounts, and the rows
    // find their fee type by them.
    if (!settings.complete)
        return MsgErr(QStringLiteral("Für den Import sind die Beträge der sechs Beitragsarten (Abschnitt "
                                     "ImportMBHalvik, BetragK1 bis BetragV2) nicht eingestellt."));
    dab = settings.start;
    // The last day of the school year: a start of 1 September 2024 gives 31 August 2025.
    dbis = dab.addYears(1).addDays(-1);
    if (!openCalcDocument(file, 1))
        return MsgErr(QStringLiteral("Die Datei '%1' kann nicht gelesen werden: %2").arg(file, error()));
    if (!defineFields(1, "EINRICHTUNG") || getFieldIdx("KIND_NAME") <= 0 || getFieldIdx("EB1_VORNAME") <= 0) {
        closeDocument();
        return MsgErr(QStringLiteral("Die Ausgewählte Tabelle entspricht nicht dem erwarteten Format!"));
    }
    // Any other column the sheet lacks reads as empty.
    if (const QString missing = missingColumnsLine(); !missing.isEmpty())
        m_log << missing.toHtmlEscaped() + QStringLiteral("<br>");
    BatchRunSetup setup;
    setup.title = QStringLiteral("Kinder aus XLS-Datei importieren");
    setup.table = QStringLiteral("kind");
    BatchRun run(setup);
    QString why;
    // createBeitragsarten fills why when it refuses by itself. If why is still empty, the start or
    // the unit failed, and the run's own error is reported.
    if (!run.start() || !runUnit(run, [&](RowUnit &unit) { return createBeitragsarten(unit, why); })) {
        closeDocument();
        return MsgErr(why.isEmpty() ? run.error() : why);
    }
    const QDateTime now = appContext().now();
    clogfile = QDir(appContext().path(Folder::Tmp))
                   .filePath(QStringLiteral("import-") + now.toString(QStringLiteral("yyyyMMdd-hhmm")) +
                             QStringLiteral(".htm"));
    const QString title = QStringLiteral("Informationen zum Datenimport vom ") +
                          now.toString(QStringLiteral("dd.MM.yyyy hh:mm"));
    prompter().statusOpen(QStringLiteral("Kinder aus XLS-Datei importieren"), QString());
    // Empty at first: each postcode is read when a row first looks in it.
    m_children = std::make_shared<HalvikPeople>(QStringLiteral("ki"), QStringLiteral("kind"),
                                                QStringLiteral("kindnr"));
    m_addresses = std::make_shared<HalvikPeople>(QStringLiteral("ad"), QStringLiteral("adressen"),
                                                 QStringLiteral("adrnr"));
    // The children's group assignments, read once for the run (each row reads them when they
    // cannot be).
    ImportGroupAssignments groups;
    m_groups = groups.install() ? &groups : nullptr;
    {
        // Every agreement a row makes reads the client's fee types, and every row looks for its
        // town and group: read once for the run, whose rows change no fee type (the run's were
        // written just before) and whose own towns and groups the lookups find.
        FeeTypesOfRun feeTypes;
        ImportRunLookups lookups;
        importKinderOfMandant(run);
    }
    // The assignments object is local to this method, so the pointer to it must not outlive the
    // rows.
    m_groups = nullptr;
    m_children.reset();
    m_addresses.reset();
    closeDocument();
    if (!run.commit()) {
        m_log << QStringLiteral("Die Daten konnten nicht gespeichert werden: %1<br>")
                     .arg(run.error().toHtmlEscaped());
        // A failed commit turns every accepted row into a refused one. Each accepted row counts as
        // either created or continued, so with ten rows read, two refused and eight accepted this
        // gives ten refused and none imported.
        nrefused += ncreated + ncontinued;
        ncreated = ncontinued = nkindercount = 0;
    }
    prompter().statusClose();
    MsgInfo(QString::number(nkindercount) + QStringLiteral(" Kinder importiert"));
    m_log << QStringLiteral("<br>") +
                 importCountsLine(ImportNoun::kinder(), nread, nread - nrefused, nrefused) +
                 QStringLiteral("<br>")
          << QStringLiteral("Kinder neu angelegt: %1<br>").arg(ncreated)
          << QStringLiteral("Kinder fortgeführt: %1<br>").arg(ncontinued);
    const QString closing = nkindercount == 0 ? QStringLiteral("Es konnten keine Kinder importiert werden!")
                            : nkindercount == 1
                                ? QStringLiteral("Es wurde ein Kind importiert!")
                                : QStringLiteral("Es wurden %1 Kinder importiert!").arg(nkindercount);
    m_log << QStringLiteral("<br><b>") + closing + QStringLiteral("</b><br>");
    QString html = QStringLiteral("<html><head><meta charset=\"utf-8\"><title>") + title.toHtmlEscaped() +
                   QStringLiteral("</title></head><body><h3>") + title.toHtmlEscaped() +
                   QStringLiteral("</h3>\n");
    for (const QString &l : std::as_const(m_log))
        html += l + u'\n';
    html += QStringLiteral("</body></html>\n");
    SafeFile out(clogfile);
    if (!out.open() || !out.write(html.toUtf8()) || !out.commit())
        return MsgErr(QStringLiteral("Das Protokoll '%1' konnte nicht geschrieben werden: %2")
                          .arg(clogfile, out.errorString()));
    prompter().showProtocolFile(clogfile);
    return true;
}

// Starts below the headings and ends at the first row without a facility or a surname, so rows
// after such a gap are not read. A refused row does not end the loop.
void diMBHalvik::importKinderOfMandant(BatchRun &run)
{
    for (ndatarow = 2; !getField("EINRICHTUNG").isEmpty() && !getField("KIND_NAME").isEmpty(); ++ndatarow) {
        ++nread;
        m_rowLog.clear();
        QString why;
        const int created = ncreated, continued = ncontinued;
        // The work begins with the counters and the log as they were before the row, so calling it
        // again for the same row would not count or log anything twice.
        const bool ok = runUnit(run, [&](RowUnit &unit) {
            ncreated = created;
            ncontinued = continued;
            m_rowLog.clear();
            return importRow(unit, why);
        });
        // The records held in memory have to follow the row's unit. Without the undo, a later row
        // would find a child or an address whose write was taken back.
        for (HalvikPeople *people : {m_children.get(), m_addresses.get()}) {
            if (ok)
                people->keep();
            else
                people->undo();
        }
        if (m_groups && ok)
            m_groups->keep();
        else if (m_groups)
            m_groups->undo();
        // Reaches the lookups object that import() holds while the rows run; towns and groups made
        // by a refused row must not be found by the next.
        if (ImportRunLookups *lookups = ImportRunLookups::current(); lookups && !ok)
            lookups->undo();
        if (ok) {
            m_log << m_rowLog;
            ++nkindercount;
        } else {
            // The row may have counted its child before a later step failed.
            ncreated = created;
            ncontinued = continued;
            ++nrefused;
            // Of a refused row the protocol shows just this line with the reason, none of the
            // lines the steps collected.
            m_log << refusedRowLine(ndatarow, getField("KIND_NAME") + u' ' + getField("KIND_VORNAME"), why)
                             .toHtmlEscaped() +
                         QStringLiteral("<br>");
        }
        prompter().statusText(QString::number(ndatarow) + QStringLiteral(" Zeilen verarbeitet"));
    }
}

// Takes one row from the child to its agreement and stops at the first step that fails, with the
// reason in why. What was written until then is taken back by the caller's unit.
bool diMBHalvik::importRow(RowUnit &unit, QString &why)
{
    const QString name = getField("KIND_NAME");
    const QString vorname = getField("KIND_VORNAME");
    const QString who = name + u' ' + vorname;
    // The members still hold the numbers of the row before. ngemnr stays 0 for a continued child,
    // as only addKind looks up the town.
    nkindnr = ngemnr = 0;
    const std::optional<qint64> stored = isKindInBestand(name, vorname, plz(), getField("EB1_STRASSE"));
    // Children not read are none the row's child may be made anew beside.
    if (!stored) {
        why = QStringLiteral("Die gespeicherten Kinder konnten nicht gelesen werden");
        return false;
    }
    const qint64 existing = *stored;
    // A child made by this row has no guardian, booking or agreement to look for yet.
    m_newChild = existing <= 0;
    if (existing > 0) {
        nkindnr = existing;
        if (!abgleichKinderDaten(unit, why))
            return false;
        ++ncontinued;
        addLog(QStringLiteral("- Kind ") + who + QStringLiteral(" fortgeführt"));
    } else {
        if (!addKind(unit, why))
            return false;
        ++ncreated;
        addLog(QStringLiteral("+ Kind ") + who + QStringLiteral(" neu angelegt"));
    }
    // Stays 0 when the sheet names no guardian, and the agreement is then made with 0 as the
    // payer.
    nadrnr = 0;
    const QString gname = getField("EB1_NAME");
    const QString gfirst = getField("EB1_VORNAME");
    if (!gname.isEmpty()) {
        const QString guardian = gname + u' ' + gfirst;
        const std::optional<qint64> stored = m_newChild ? 0 : isBezugsperson(gname, gfirst);
        // Guardians not read are none the row's guardian may be linked a second time beside.
        if (!stored) {
            why = QStringLiteral("Die Bezugspersonen des Kindes konnten nicht gelesen werden");
            return false;
        }
        // Three cases: a guardian already linked to the child is updated; a known address is
        // updated and linked; otherwise both address and link are made. The first case goes by
        // name alone, so a linked guardian is recognised even when the stored address differs from
        // the sheet.
        if (const qint64 linked = *stored) {
            addLog(QStringLiteral(". - Bezugsperson ") + guardian + QStringLiteral(" vorhanden"));
            if (!abgleichAdressDaten(unit, linked, why))
                return false;
            nadrnr = linked;
        } else if (const std::optional<qint64> address =
                       isAdressInBestand(gname, gfirst, plz(), getField("EB1_STRASSE"));
                   !address) {
            // Addresses not read are none the guardian may be made anew beside.
            why = QStringLiteral("Die gespeicherten Adressen konnten nicht gelesen werden");
            return false;
        } else if (const qint64 known = *address) {
            addLog(QStringLiteral(". - Adresse der Bezugsperson ") + guardian + QStringLiteral(" vorhanden"));
            if (!abgleichAdressDaten(unit, known, why) || !addBezugsperson(unit, known, why))
                return false;
            nadrnr = known;
        } else {
            addLog(QStringLiteral(". + Bezugsperson ") + guardian + QStringLiteral(" neu angelegt"));
            const qint64 made = addAdresse(unit, why);
            if (made <= 0 || !addBezugsperson(unit, made, why))
                return false;
            nadrnr = made;
        }
    }
    // These come last because they use what the row has found so far: all three need nkindnr, the
    // booking also ngemnr and the agreement nadrnr.
    return addGruppe(unit, why) && addBuchung(unit, why) && addBeitragsvereinbarung(unit, why);
}

// The first of the client's records whose surname, first name, postcode and standardised
// street are those given; 0 when none. The names are compared by their keys over the records
// of the postcode, the same on either store.
std::optional<qint64> diMBHalvik::isKindInBestand(const QString &name, const QString &vorname,
                                                  const QString &plz, const QString &street)
{
    return m_children->find(name, vorname, plz, street);
}

// Also finds addresses written earlier in the run, as each write is noted. Two children in the
// sheet with the same parent therefore share one address record.
std::optional<qint64> diMBHalvik::isAdressInBestand(const QString &name, const QString &vorname,
                                                    const QString &plz, const QString &street)
{
    return m_addresses->find(name, vorname, plz, street);
}

std::optional<qint64> diMBHalvik::isBezugsperson(const QString &name, const QString &vorname) const
{
    QueryResult r;
    ReadOutcome read;
    {
        // The row's protocol line tells a failure.
        ReadFailuresToldByCaller told;
        read = readDataRows(QStringLiteral("ad"),
                            QStringLiteral("%d\\erzber e JOIN %d\\adressen a ON a.adrnr = e.adrnr"),
                            QStringLiteral("a.adrnr, a.name, a.vorname"), QStringLiteral("e.kindnr = ?"),
                            {Value(nkindnr)}, QStringLiteral("e.idnr"), r);
    }
    // A child without guardians is no failure: it passes through the empty loop to 0. Only a
    // failed read gives nothing, which makes the caller refuse the row.
    if (read == ReadOutcome::Failed)
        return std::nullopt;
    for (int i = 0; i < r.size(); ++i)
        if (importNameKey(r.value(i, QStringLiteral("name")).toString()) == importNameKey(name) &&
            importNameKey(r.value(i, QStringLiteral("vorname")).toString()) == importNameKey(vorname))
            return r.value(i, QStringLiteral("adrnr")).toInt();
    return 0;
}

// Leaves the new child's number in nkindnr and that of its town in ngemnr for the following steps.
// Admission and leaving dates are the first and last day of the school year.
bool diMBHalvik::addKind(RowUnit &unit, QString &why)
{
    Imported<bokind> kind;
    if (!kind.new_()) {
        why = kind.geterror();
        return false;
    }
    if (!putImportTexts(kind,
                        {{"name", getField("KIND_NAME"), "KIND_NAME"},
                         {"vorname", getField("KIND_VORNAME"), "KIND_VORNAME"},
                         {"strasse", getField("EB1_STRASSE"), "EB1_STRASSE"},
                         {"plz", plz(), "EB1_ORT"},
                         {"wohnort", ort(), "EB1_ORT"}},
                        why))
        return false;
    // Derived from the first name by the converter's lookup, not read from a column of the sheet.
    kind.ds.set(QStringLiteral("geschlecht"),
                Value(xBaseImportConverter::getGeschlechtByName(getField("KIND_VORNAME"))));
    kind.ds.set(QStringLiteral("status"), Value(QStringLiteral("+")));
    kind.ds.set(QStringLiteral("anmdat"), Value(dab));
    kind.ds.set(QStringLiteral("aufndat"), Value(dab));
    kind.ds.set(QStringLiteral("austrdat"), Value(dbis));
    ngemnr = xBaseImportConverter::getGemeinde(unit, ort(), plz());
    kind.ds.set(QStringLiteral("gemnr"), Value(ngemnr));
    if (!unit.write(kind)) {
        why = kind.geterror();
        return false;
    }
    // Makes the child known to later rows: the same child further down in the sheet is continued,
    // not created again.
    m_children->note(kind);
    nkindnr = kind.getkey().toInt();
    return true;
}

// Updates the address and moves the leaving date to the end of this school year. Name, status,
// registration and admission date stay as stored.
bool diMBHalvik::abgleichKinderDaten(RowUnit &unit, QString &why)
{
    Imported<bokind> kind;
    if (!kind.read(Value(nkindnr))) {
        why = kind.geterror();
        return false;
    }
    const struct
    {
        const char *field;
        QString value;
        const char *column;
    } texts[] = {{"strasse", getField("EB1_STRASSE"), "EB1_STRASSE"},
                 {"plz", plz(), "EB1_ORT"},
                 {"wohnort", ort(), "EB1_ORT"}};
    // An empty cell does not erase what is stored; the first text that cannot be taken over
    // refuses the row.
    for (const auto &t : texts)
        if (!t.value.isEmpty() &&
            !putImportText(kind, QString::fromLatin1(t.field), t.value, QString::fromLatin1(t.column), why))
            return false;
    kind.ds.set(QStringLiteral("austrdat"), Value(dbis));
    if (!unit.write(kind)) {
        why = kind.geterror();
        return false;
    }
    // Noted even though the child was found through this index, since the address texts may have
    // been written in another spelling.
    m_children->note(kind);
    return true;
}

// Gives the number of the new address, or 0 with the reason in why. The link to the child is left
// to addBezugsperson.
qint64 diMBHalvik::addAdresse(RowUnit &unit, QString &why)
{
    Imported<boadresse> a;
    a.in(unit).cadrtype = QStringLiteral("E");
    if (!a.new_()) {
        why = a.geterror();
        return 0;
    }
    a.ds.set(QStringLiteral("erzber"), Value(true));
    if (!putImportTexts(a,
                        {{"anrede", salutation(), "EB1_ANREDE"},
                         {"name", getField("EB1_NAME"), "EB1_NAME"},
                         {"vorname", getField("EB1_VORNAME"), "EB1_VORNAME"},
                         {"strasse", getField("EB1_STRASSE"), "EB1_STRASSE"},
                         {"plz", plz(), "EB1_ORT"},
                         {"wohnort", ort(), "EB1_ORT"}},
                        why))
        return 0;
    a.ds.set(QStringLiteral("extadrnr"), Value(debtorNumber()));
    if (!unit.write(a)) {
        why = a.geterror();
        return 0;
    }
    m_addresses->note(a);
    return a.getkey().toInt();
}

// Updates the address found with the row's non-empty texts. The guardian's name is left as stored,
// because the record was matched by it.
bool diMBHalvik::abgleichAdressDaten(RowUnit &unit, qint64 adrnr, QString &why)
{
    Imported<boadresse> a;
    a.in(unit).cadrtype = QStringLiteral("E");
    if (!a.read(Value(adrnr))) {
        why = a.geterror();
        return false;
    }
    const struct
    {
        const char *field;
        QString value;
        const char *column;
    } texts[] = {{"anrede", salutation(), "EB1_ANREDE"},
                 {"strasse", getField("EB1_STRASSE"), "EB1_STRASSE"},
                 {"plz", plz(), "EB1_ORT"},
                 {"wohnort", ort(), "EB1_ORT"}};
    for (const auto &t : texts)
        if (!t.value.isEmpty() &&
            !putImportText(a, QString::fromLatin1(t.field), t.value, QString::fromLatin1(t.column), why))
            return false;
    // The guardian is always the payer: a new debtor number replaces the stored one.
    const qint64 deb = debtorNumber();
    const qint64 stored = a.ds.value(QStringLiteral("extadrnr")).toInt();
    // With 4711 stored and 4712 in the sheet, the number is replaced and the change logged. A
    // first number is set without a log line, and a cell without digits leaves the stored one
    // alone.
    if (deb > 0 && deb != stored) {
        if (stored > 0)
            addLog(QStringLiteral("    Debitorennummer geändert von %1 auf %2.").arg(stored).arg(deb));
        a.ds.set(QStringLiteral("extadrnr"), Value(deb));
    }
    if (!unit.write(a)) {
        why = a.geterror();
        return false;
    }
    m_addresses->note(a);
    return true;
}

// Needs nkindnr, and an address that is already written or read in this unit, as it only joins the
// two records.
bool diMBHalvik::addBezugsperson(RowUnit &unit, qint64 adrnr, QString &why)
{
    Imported<boerzber> e;
    if (!e.new_(Value(nkindnr))) {
        why = e.geterror();
        return false;
    }
    const QString s = salutation();
    e.ds.set(QStringLiteral("kindnr"), Value(nkindnr));
    e.ds.set(QStringLiteral("adrnr"), Value(adrnr));
    e.ds.set(QStringLiteral("erzber"), Value(true));
    // The relation to the child is derived from the salutation alone: "Frau" gives "Mutter",
    // "Herrn" gives "Vater", and any other text leaves it empty.
    e.ds.set(QStringLiteral("bezzukind"), Value(s == u"Frau"    ? QStringLiteral("Mutter")
                                                : s == u"Herrn" ? QStringLiteral("Vater")
                                                                : QString()));
    if (!unit.write(e)) {
        why = e.geterror();
        return false;
    }
    return true;
}

// The school's name serves as the name of the group. The child is assigned to it for the school
// year, from dab to dbis.
bool diMBHalvik::addGruppe(RowUnit &unit, QString &why)
{
    const QString school = getField("EINRICHTUNG");
    const qint64 group =
        findOrCreateByName(unit, QStringLiteral("gr"), QStringLiteral("gruppe"), QStringLiteral("bez"),
                           school, {{QStringLiteral("typ"), Value(QStringLiteral("1"))}});
    if (group <= 0) {
        why = QStringLiteral("Die Gruppe '%1' konnte nicht angelegt werden").arg(school);
        return false;
    }
    // A child continued in the same school year keeps its one assignment.
    bool existed = false;
    return assignMainGroup(unit, nkindnr, group, dab, dbis, existed, why);
}

// Writes the child's booking for the school year. An amount that matches no fee type does not
// refuse the row: the label stays empty and the category is 0.
bool diMBHalvik::addBuchung(RowUnit &unit, QString &why)
{
    const int kind = kindOfAmount(Money::fromDouble(getNumField("Betrag")));
    const QString time = getTimeField("ZEIT");
    // A cell that is not read as a time is taken over as text, so "Schulschluss" with the amount
    // of K1 gives "kurz bis Schulschluss".
    const QString text =
        kindLabel(kind) + QStringLiteral(" bis ") + (time.isEmpty() ? getField("ZEIT") : time);
    const qint64 area = getManBereichNr(unit, getField("EINRICHTUNG"));
    if (area <= 0) {
        why = QStringLiteral("Der Einrichtungsbereich '%1' konnte nicht angelegt werden: %2")
                  .arg(getField("EINRICHTUNG"), m_areaError);
        return false;
    }
    // The booking of the school year a run before wrote is written again, not doubled.
    QueryResult r;
    Imported<bobelegung> be;
    // For a child made by this row the query is left out, and None leads to a new booking below.
    ReadOutcome read = ReadOutcome::None;
    if (!m_newChild) {
        ReadFailuresToldByCaller told;
        read = readDataRows(QStringLiteral("be"), QStringLiteral("%d\\belegung b"), QStringLiteral("b.idnr"),
                            QStringLiteral("b.kindnr = ? AND b.belvon = ?"), {Value(nkindnr), Value(dab)},
                            QStringLiteral("b.idnr"), r);
    }
    // Bookings not read are none the school year may be given a second time.
    if (read == ReadOutcome::Failed) {
        why = QStringLiteral("Die Buchungen des Kindes konnten nicht gelesen werden");
        return false;
    }
    const bool stored = read == ReadOutcome::Rows;
    // Either loads the booking that starts on dab or begins a new one; the fields are then set the
    // same way for both.
    if (stored ? !be.read(r.rows.at(0).at(0)) : !be.new_(Value(nkindnr))) {
        why = be.geterror();
        return false;
    }
    be.ds.set(QStringLiteral("kindnr"), Value(nkindnr));
    be.ds.set(QStringLiteral("belvon"), Value(dab));
    be.ds.set(QStringLiteral("belbis"), Value(dbis));
    if (!putImportText(be, QStringLiteral("bez"), text, QStringLiteral("ZEIT"), why) ||
        !putImportText(be, QStringLiteral("klassebez"), getField("KLASSE"), QStringLiteral("KLASSE"), why))
        return false;
    be.ds.set(QStringLiteral("buzeitkat"), Value(qint64(kindCategory(kind))));
    be.ds.set(QStringLiteral("zkmanu"), Value(true));
    // A continued child has no town number in this row, so the one stored with its booking is kept
    // instead of being overwritten with 0.
    if (!stored || ngemnr > 0)
        be.ds.set(QStringLiteral("gemnr"), Value(ngemnr));
    be.ds.set(QStringLiteral("mbnr"), Value(area));
    be.ds.set(QStringLiteral("schulkind"), Value(true));
    if (!unit.write(be)) {
        why = be.geterror();
        return false;
    }
    return true;
}

// Adds the agreement for the school year with the guardian as payer. It runs last, since it needs
// the child, the address number and the fee types of the run.
bool diMBHalvik::addBeitragsvereinbarung(RowUnit &unit, QString &why)
{
    // A continued child's agreement of this school year stays as it is.
    QueryResult r;
    ReadOutcome read = ReadOutcome::None;
    if (!m_newChild) {
        ReadFailuresToldByCaller told;
        read = readDataRows(QStringLiteral("bg"), QStringLiteral("%d\\bbeleg b"), QStringLiteral("b.bgnr"),
                            QStringLiteral("b.kindnr = ? AND b.btyp = 'V' AND b.gueltigvon = ?"),
                            {Value(nkindnr), Value(dab)}, QStringLiteral("b.bgnr"), r);
    }
    // Agreements not read are none the school year may be given a second time.
    if (read == ReadOutcome::Failed) {
        why = QStringLiteral("Die Beitragsvereinbarungen des Kindes konnten nicht gelesen werden");
        return false;
    }
    // Only an agreement starting exactly on dab counts, so those of earlier school years do not
    // keep a new one from being made.
    if (read == ReadOutcome::Rows) {
        addLog(QStringLiteral(". - Beitragsvereinbarung ab %1 vorhanden")
                   .arg(dab.toString(QStringLiteral("dd.MM.yyyy"))));
        return true;
    }
    Imported<bokindbetr> bb;
    bb.in(unit).cbtyp = QStringLiteral("V");
    if (!bb.new_(Value(nkindnr))) {
        why = bb.geterror();
        return false;
    }
    bb.ds.set(QStringLiteral("kindnr"), Value(nkindnr));
    bb.ds.set(QStringLiteral("gueltigvon"), Value(dab));
    bb.ds.set(QStringLiteral("gueltigbis"), Value(dbis));
    bb.ds.set(QStringLiteral("bznr"), Value(nadrnr));
    bb.ds.set(QStringLiteral("bzfadnr"), Value(debtorNumber()));
    bb.ds.set(QStringLiteral("bzzahlart"), Value(QStringLiteral("L")));
    bb.ds.set(QStringLiteral("bsmanr"), Value(qint64(1)));
    bb.in(unit).nposcount = 0;
    const int kind = kindOfAmount(Money::fromDouble(getNumField("Betrag")));
    // The amount selects the fee type, and the position takes its number, not the amount itself.
    // When nothing matches, the agreement is still written, without a position.
    if (kind >= 0 && m_feeTypes[kind] > 0) {
        // Positions count from 1: the counter is raised from 0 before it is used as the index.
        BelegPosition &pos = bb.in(unit).opos(++bb.in(unit).nposcount);
        pos = BelegPosition();
        pos.editstat = QStringLiteral("1");
        pos.ptyp = QStringLiteral("V");
        pos.lfdnr = 1;
        pos.bartnr = m_feeTypes[kind];
        pos.menge = Money::fromDouble(1);
    }
    // Must follow the filling of the positions and come before the write.
    bb.in(unit).setbelegpositionen();
    if (!unit.write(bb)) {
        why = bb.geterror();
        return false;
    }
    return true;
}

// A cancelled choice gives an empty path, for which import() returns false without a message. The
// settings are read afresh for each run, so changed amounts apply at once.
bool importMBHalvik()
{
    const QString folder = importText(importSettingDefs().genimportpfad);
    const QString file =
        getFileExt(folder, QStringLiteral("XLS,XLSX"), QStringLiteral("Importdatei auswählen"));
    diMBHalvik imp;
    imp.settings = diMBHalvik::storedSettings();
    return imp.import(file);
}

} // namespace kita
