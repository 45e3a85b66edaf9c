/*
 * Copies facilities from a source database into clients of their own. For an id, importMandant
 * first writes the client record, then has setMandant open that client, and then brings in groups,
 * doctors, staff and children, in this order. The order matters because later stages translate
 * source numbers through m_ocogr (groups) and m_ocoad (addresses), which earlier ones fill. A
 * stage is a batch run of its own with one unit per record, so a refused record does not take the
 * others with it. Source values pass through the divavalue functions, which even out differing
 * column types.
 */
#include "imports/divapro.h"

#include "children/childbatch.h"
#include "children/childbos.h"
#include "children/stafffunctions.h"
#include "data/connection.h"
#include "data/odbc.h"
#include "fees/bokindbetr.h"
#include "imports/baseimportconverter.h"
#include "staff/employment.h"
#include "users/sysbos.h"
#include "util/money.h"

namespace kita {

namespace {

using Row = QHash<QString, Value>;

// Kinds of address of the source.
constexpr qint64 kGuardian = 1000002;
constexpr qint64 kStaff = 1000003;
constexpr qint64 kDoctor = 1000009;
// The unit of the source's own periods that belong to no facility.
constexpr qint64 kNoUnit = 9999;

// The rows function stores column names in lower case, so name has to be lower case as well. A
// column the row lacks gives a default-constructed Value.
Value field(const Row &r, const char *name)
{
    return r.value(QString::fromLatin1(name));
}
QString text(const Row &r, const char *name)
{
    return divavalue::text(field(r, name));
}
// Cuts off a fraction: 3.7 becomes 3.
qint64 number(const Row &r, const char *name)
{
    return qint64(divavalue::number(field(r, name)));
}
QDate date(const Row &r, const char *name)
{
    return divavalue::date(field(r, name));
}
// Sets a field the table has; a text longer than its field is kept whole in memo fields
// only, so it is refused by the caller's write rather than cut here.
void put(ImportedBo &bo, const char *name, const Value &v)
{
    const QString f = QString::fromLatin1(name);
    // A field the table lacks is passed over without a message, so a misspelt field name here
    // shows up only as missing data.
    if (bo.ds.has(f))
        bo.ds.set(f, v);
}

} // namespace

namespace divavalue {

// Gives one text form for a value whatever type the column has. The address and group maps use
// this text as their key, so a change here affects how references are resolved.
QString text(const Value &v)
{
    if (v.isNull())
        return QString();
    if (v.isDate() || v.isDateTime()) {
        const QDate d = v.toDate();
        return d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : QString();
    }
    // A whole number read as a double loses its decimals: 17.0 becomes "17" and so matches the key
    // of a column read as an integer, whereas 2.5 goes on to the general conversion.
    if (v.isDouble() && v.toDouble() == double(qint64(v.toDouble())))
        return QString::number(qint64(v.toDouble()));
    return v.toString().trimmed();
}

// Accepts text with a decimal comma: "19,5" gives 19.5. Empty or unreadable text gives 0, so a
// caller cannot tell it from a stored zero.
double number(const Value &v)
{
    if (v.isNumeric())
        return v.toDouble();
    bool ok = false;
    const double d = text(v).replace(u',', u'.').toDouble(&ok);
    return ok ? d : 0;
}

// True for a yes in text form ("Ja", "j", "1") and for the number 1; other numbers and null count
// as no.
bool boolean(const Value &v)
{
    if (v.isNull())
        return false;
    if (v.isBool())
        return v.toBool();
    if (v.isNumeric())
        return v.toDouble() == 1;
    const QString t = v.toString().trimmed();
    return t.startsWith(u'j', Qt::CaseInsensitive) || t == u"1";
}

// An invalid date stands for "no date", be it empty, unreadable or one of the placeholders below.
QDate date(const Value &v)
{
    QDate d;
    if (v.isDate() || v.isDateTime()) {
        d = v.toDate();
    } else {
        // Ten characters hold the date alone, so "2019-08-01 00:00:00" is cut to "2019-08-01".
        // That fails the German format and is then read by the second one.
        const QString t = v.toString().trimmed().left(10);
        d = QDate::fromString(t, QStringLiteral("dd.MM.yyyy"));
        if (!d.isValid())
            d = QDate::fromString(t, QStringLiteral("yyyy-MM-dd"));
    }
    // The source's placeholders for "no date".
    if (d == QDate(2999, 12, 31) || d == QDate(2079, 6, 6) || d == QDate(1900, 1, 1))
        return QDate();
    return d;
}

// Takes a link field whose parts are separated by "#": the part before the first "#" wins, and if
// it is blank the second part is used. A leading "mailto:" is removed in either case.
QString email(const Value &v)
{
    const QStringList parts = v.toString().split(u'#');
    QString e = parts.value(0).trimmed();
    if (e.isEmpty())
        e = parts.value(1);
    return e.remove(QStringLiteral("mailto:"), Qt::CaseInsensitive).trimmed();
}

} // namespace divavalue

// Reads a whole result into memory, one hash per record. A failed query adds a protocol line and
// returns an empty list, which to the caller looks like a query without hits.
QList<Row> diDivaPro::rows(const QString &sql, const QList<Value> &params)
{
    QList<Row> out;
    QueryResult r;
    if (!source || !source->query(sql, params, r)) {
        protocol.lines << QStringLiteral("ODBC-Fehler: ") + (source ? source->lastError() : QString());
        return out;
    }
    for (int i = 0; i < r.size(); ++i) {
        Row row;
        // Lower-casing the names makes the lookups independent of how the source spells its
        // columns.
        for (int c = 0; c < r.columns.size(); ++c)
            row.insert(r.columns.at(c).name.toLower(), r.rows.at(i).at(c));
        out << row;
    }
    return out;
}

// Fetches one name by its number. Table, key and field names become part of the SQL text and must
// therefore be fixed names from the code; just the number is bound as a parameter.
QString diDivaPro::lookupName(const QString &table, const QString &key, const QString &fieldName, qint64 nr)
{
    // Zero means the source record refers to nothing, so the query is spared.
    if (nr == 0)
        return QString();
    // The alias v lets the result be read under one name, whichever field was asked for.
    const QList<Row> r = rows(QStringLiteral("SELECT ") + fieldName + QStringLiteral(" AS v FROM ") + table +
                                  QStringLiteral(" WHERE ") + key + QStringLiteral(" = ?"),
                              {Value(nr)});
    return r.isEmpty() ? QString() : divavalue::text(r.first().value(QStringLiteral("v")));
}

// Number 1 is answered without asking the source. The name is in lower case, the form
// putNationalities hands to the code lookup.
QString diDivaPro::getNationalitaet(qint64 n)
{
    return n == 1 ? QStringLiteral("deutsch")
                  : lookupName(QStringLiteral("nationalitaet"), QStringLiteral("nationalitaetnr"),
                               QStringLiteral("nationalitaet"), n)
                        .toLower();
}

QString diDivaPro::getSprache(qint64 n)
{
    return n == 1 ? QStringLiteral("deutsch")
                  : lookupName(QStringLiteral("sprache"), QStringLiteral("sprache_id"),
                               QStringLiteral("sprache"), n)
                        .toLower();
}

QString diDivaPro::getKonfession(qint64 n)
{
    return lookupName(QStringLiteral("konfession"), QStringLiteral("Konfession_id"),
                      QStringLiteral("konfession"), n)
        .toLower();
}

// Unlike the other name lookups this one keeps upper and lower case, as the name goes straight
// into a field of the child: the health insurer is itself an address in the source.
QString diDivaPro::getAdrName(qint64 n)
{
    return lookupName(QStringLiteral("adressen"), QStringLiteral("adressennr"), QStringLiteral("suchbegriff"),
                      n);
}

// Counts one processed record and asks the progress callback whether to go on. The count runs
// through all clients of an import. Once cancelled, the flag stays set until the next import;
// without a callback nothing cancels.
bool diDivaPro::step(const QString &label)
{
    ++m_done;
    if (progress && !progress(label, m_done))
        m_cancelled = protocol.cancelled = true;
    return !m_cancelled;
}

// False only when there is no open source. A client that fails is named in the protocol and the
// next id is still tried, so true does not mean that every client was imported.
bool diDivaPro::import(const QStringList &clientIds)
{
    protocol.reset();
    // Keys left from an earlier import would point at records of that run, so both maps start
    // empty.
    m_ocoad.clear();
    m_ocogr.clear();
    m_done = 0;
    m_cancelled = false;
    if (!source || !source->isOpen()) {
        protocol.lines << QStringLiteral("Verbindung zu SQL-Server kann nicht aufgebaut werden!");
        return false;
    }
    for (const QString &raw : clientIds) {
        const QString id = raw.trimmed();
        if (id.isEmpty())
            continue;
        if (m_cancelled)
            break;
        importMandant(id);
    }
    return true;
}

bool diDivaPro::importMandant(const QString &id)
{
    if (!importMandantDaten(id))
        return false;
    // The client record is committed by now and stays even if the client cannot be opened. What
    // follows writes into the client opened here, so nothing more may be imported without it.
    if (!setMandant || !setMandant(id)) {
        protocol.lines
            << QStringLiteral("Mandant '%1' kann nicht geöffnet werden: er bleibt ohne Daten.").arg(id);
        return false;
    }
    // Groups come first because staff and children look up their group numbers in m_ocogr; an
    // assignment to a group not found there is left out.
    importGruppen(id);
    if (!m_cancelled)
        importAerzte(id);
    if (!m_cancelled)
        importMitarbeiter(id);
    if (!m_cancelled)
        importKinder(id);
    // The stages report their failures in the protocol; this result speaks just of a cancellation.
    return !m_cancelled;
}

bool diDivaPro::importMandantDaten(const QString &id)
{
    const QList<Row> facility =
        rows(QStringLiteral("SELECT * FROM Einrichtungsdaten WHERE uid = ? ORDER BY uid"), {Value(id)});
    if (facility.isEmpty()) {
        protocol.lines
            << QStringLiteral("Einrichtung '%1' ist in der Quelldatenbank nicht vorhanden.").arg(id);
        return false;
    }
    const Row &e = facility.first();
    const QList<Row> places =
        rows(QStringLiteral("SELECT * FROM einrichtung_plaetze WHERE uid = ?"), {Value(id)});
    const QList<Row> owner = rows(QStringLiteral("SELECT * FROM traeger WHERE uid = ?"), {Value(id)});
    // Places and owner may be missing in the source. value(0) then gives an empty row, whose texts
    // are empty and whose numbers are 0, and the client is still made.
    const Row p = places.value(0), t = owner.value(0);
    // Checked before anything is written: a facility whose id a client already bears is refused,
    // which also stops a second import of the same one.
    if (!bomandant().uniqueid(id)) {
        protocol.lines << QStringLiteral("Einrichtung '%1': das Mandanten-ID ist bereits vergeben.").arg(id);
        return false;
    }
    // The client record is a run of its own, before the runs of the client's people.
    BatchRunSetup setup;
    setup.title = QStringLiteral("Mandanten aus DIVA-Pro importieren");
    setup.table = QStringLiteral("sysman");
    BatchRun run(setup);
    QString why;
    // Cleared by writeMandant when not even a new record could be prepared; the general failure
    // line is then left out.
    bool tell = true;
    // Start, unit and commit depend on one another, and the first that fails ends the chain. The
    // reason is the writer's own if it left one, otherwise that of the run.
    if (!run.start() ||
        !runUnit(run, [&](RowUnit &unit) { return writeMandant(unit, id, e, p, t, tell, why); }) ||
        !run.commit()) {
        if (tell)
            protocol.lines << QStringLiteral("Einrichtung '%1': der Mandant konnte nicht angelegt werden. %2")
                                  .arg(id, why.isEmpty() ? run.error() : why);
        return false;
    }
    protocol.lines << QStringLiteral("Mandant '%1' (%2) angelegt.").arg(id, text(e, "name1"));
    // A cancellation at this point keeps the client just made, but importMandant then returns
    // before opening it.
    return step(QStringLiteral("Mandanten importieren"));
}

bool diDivaPro::writeMandant(RowUnit &unit, const QString &id, const Row &e, const Row &p, const Row &t,
                             bool &tell, QString &why)
{
    Imported<bomandant> m;
    if (!m.new_()) {
        tell = false;
        return false;
    }
    put(m, "id", Value(id));
    put(m, "einrichtng", Value(text(e, "name1")));
    put(m, "name", Value(text(e, "name1")));
    put(m, "name2", Value(text(e, "zusatz")));
    // Trimming removes the blank that joins the two parts when the street or the house number is
    // missing.
    put(m, "strasse", Value((text(e, "strasse") + u' ' + text(e, "nummer")).trimmed()));
    put(m, "plz", Value(text(e, "plz")));
    put(m, "ort", Value(text(e, "ort")));
    put(m, "telefon", Value(text(e, "telefon")));
    put(m, "fax", Value(text(e, "fax")));
    put(m, "email", Value(divavalue::email(field(e, "mail"))));
    put(m, "webseite", Value(text(e, "internet")));
    put(m, "ansprechp", Value(text(e, "leitung")));
    put(m, "pludrei", Value(number(p, "plaetze_kk")));
    put(m, "plregel", Value(number(p, "plaetze_kg")));
    put(m, "plschueler", Value(number(p, "plaetze_ho")));
    put(m, "trname", Value(text(t, "name1")));
    put(m, "trname2", Value(text(t, "zusatz")));
    put(m, "trstrasse", Value(text(t, "strasse")));
    put(m, "trplz", Value(text(t, "plz")));
    put(m, "trort", Value(text(t, "ort")));
    put(m, "trfax", Value(text(t, "fax")));
    put(m, "trtelefon", Value(text(t, "telefon1")));
    put(m, "tremail", Value(divavalue::email(field(t, "email"))));
    if (!unit.write(m)) {
        why = m.geterror();
        return false;
    }
    return true;
}

void diDivaPro::importGruppen(const QString &id)
{
    // The client's groups are a run of their own, each group a unit of it; the children's
    // assignments name only groups the run kept.
    BatchRunSetup setup;
    setup.title = QStringLiteral("Gruppen aus DIVA-Pro importieren");
    setup.table = QStringLiteral("gruppe");
    BatchRun run(setup);
    if (!run.start()) {
        protocol.lines << QStringLiteral("Die Gruppen konnten nicht gespeichert werden: %1").arg(run.error());
        return;
    }
    // Numbers are collected here and handed to m_ocogr only after the commit. Were they entered at
    // once, a failed commit would leave staff and children pointing at groups that do not exist.
    QHash<QString, qint64> made;
    for (const Row &g :
         rows(QStringLiteral("SELECT gruppe, gruppennr FROM kindergruppen WHERE mandantennr = ? "
                             "ORDER BY gruppennr"),
              {Value(id)})) {
        // Declared outside the unit because it is needed after it. A value of 0 makes the unit
        // fail and keeps the group out of the map.
        qint64 nr = 0;
        runUnit(run, [&](RowUnit &unit) {
            nr = findOrCreateByName(unit, QStringLiteral("gr"), QStringLiteral("gruppe"),
                                    QStringLiteral("bez"), text(g, "gruppe"),
                                    {{QStringLiteral("typ"), Value(QStringLiteral("1"))}});
            return nr > 0;
        });
        if (nr > 0)
            made.insert(text(g, "gruppennr"), nr);
    }
    if (!run.commit()) {
        protocol.lines << QStringLiteral("Die Gruppen konnten nicht gespeichert werden: %1").arg(run.error());
        return;
    }
    m_ocogr.insert(made);
}

// Turns the first and second nationality of a source record into codes of the client's own list;
// it serves children as well as addresses.
bool diDivaPro::putNationalities(ImportedBo &bo, const Row &r, QString &why)
{
    for (const auto &[field, column] :
         {std::pair{"staatsang", "nationalitaetnr"}, std::pair{"doppstaat", "nationalitaetnr_2"}}) {
        const std::optional<QString> code = importCodeOf(QStringLiteral("st"), QStringLiteral("stangeh"),
                                                         getNationalitaet(number(r, column)));
        // An empty optional means the code list could not be read, which is different from a
        // nationality without a code. The record is refused rather than written without its
        // nationality.
        if (!code) {
            why = importCodesUnread(QStringLiteral("stangeh"));
            return false;
        }
        put(bo, field, Value(*code));
    }
    return true;
}

// Writes one source address and returns its new number, or 0. The name in flag is the field that
// marks the role: arzt, mitarb or erzber. On failure why is filled only for unread codes, so
// callers need a wording of their own for the other cases.
qint64 diDivaPro::writeAddress(RowUnit &unit, const Row &r, const char *flag, bool nationalities,
                               QString &why)
{
    Imported<boadresse> a;
    if (!a.new_())
        return 0;
    put(a, "anrede", Value(text(r, "anrede")));
    put(a, "titel", Value(text(r, "titel")));
    put(a, "name", Value(text(r, "name1")));
    put(a, "vorname", Value(text(r, "vorname")));
    put(a, "strasse", Value(text(r, "strasse")));
    put(a, "plz", Value(text(r, "plz")));
    put(a, "wohnort", Value(text(r, "ort")));
    put(a, "ortsteil", Value(text(r, "ortsteil")));
    put(a, "gebdatum", Value(date(r, "geburtsdatum")));
    put(a, "gebort", Value(text(r, "geburtsort")));
    put(a, "fax", Value(text(r, "fax")));
    put(a, "telefon", Value(text(r, "telefon1")));
    const QString t2 = text(r, "telefon2"), mobile = text(r, "handy");
    // Second phone and mobile share one field, split by "|". A mobile "55" alone gives "|55", so
    // its place stays recognisable; with neither, the field is empty instead of holding a lone
    // "|".
    put(a, "telnum", Value(t2.isEmpty() && mobile.isEmpty() ? QString() : t2 + u'|' + mobile));
    put(a, "email", Value(divavalue::email(field(r, "email"))));
    if (nationalities && !putNationalities(a, r, why))
        return 0;
    put(a, flag, Value(true));
    if (!unit.write(a))
        return 0;
    const qint64 nr = a.getkey().toInt();
    // Entered while the unit is still open. If the unit fails afterwards, the entry has to go
    // again, which the loops over doctors and staff do themselves.
    m_ocoad.insert(text(r, "adressennr"), nr);
    return nr;
}

void diDivaPro::importAerzte(const QString &id)
{
    BatchRunSetup setup;
    setup.title = QStringLiteral("Ärzte aus DIVA-Pro importieren");
    setup.table = QStringLiteral("adressen");
    BatchRun run(setup);
    // A run that did not start does not end the method: the doctors are still read, and each is
    // named in the protocol as not created.
    const bool started = run.start();
    for (const Row &r :
         rows(QStringLiteral("SELECT * FROM adressen WHERE adressartnr = ? AND mandantennr = ? "
                             "ORDER BY adressennr"),
              {Value(kDoctor), Value(id)})) {
        // Each doctor is one unit: one that cannot be written is named and left out.
        if (!started || !runUnit(run, [&](RowUnit &unit) {
                QString why;
                return writeAddress(unit, r, "arzt", false, why) > 0;
            })) {
            m_ocoad.remove(text(r, "adressennr"));
            protocol.lines << QStringLiteral("Arzt %1 konnte nicht angelegt werden.").arg(text(r, "name1"));
        }
        // Leaves the loop but not the method, so the doctors written before a cancellation are
        // still committed.
        if (!step(QStringLiteral("Ärzte eingelesen")))
            break;
    }
    if (started && !run.commit())
        protocol.lines << QStringLiteral("Die Ärzte konnten nicht gespeichert werden: %1").arg(run.error());
}

void diDivaPro::importMitarbeiter(const QString &id)
{
    BatchRunSetup setup;
    setup.title = QStringLiteral("Mitarbeiter aus DIVA-Pro importieren");
    setup.table = QStringLiteral("adressen");
    BatchRun run(setup);
    const bool started = run.start();
    for (const Row &r :
         rows(QStringLiteral("SELECT * FROM adressen WHERE adressartnr = ? AND mandantennr = ? "
                             "ORDER BY adressennr"),
              {Value(kStaff), Value(id)})) {
        // Each person is one unit: a write that fails takes the whole person back.
        QString why = started ? QString() : run.error();
        const bool ok = started && runUnit(run, [&](RowUnit &unit) { return importPerson(unit, r, why); });
        if (!ok) {
            // The address is mapped before the staff record, employments and groups are written.
            // If one of those fails, the address is taken back with the unit and its number must
            // not be found any more.
            m_ocoad.remove(text(r, "adressennr"));
            protocol.lines << QStringLiteral("MitarbeiterIn %1 konnte nicht angelegt werden%2")
                                  .arg(text(r, "name1"),
                                       why.isEmpty() ? QStringLiteral(".") : QStringLiteral(": ") + why);
        }
        if (!step(QStringLiteral("MAB eingelesen")))
            break;
    }
    if (started && !run.commit())
        protocol.lines
            << QStringLiteral("Die Mitarbeiter konnten nicht gespeichert werden: %1").arg(run.error());
}

// Builds a staff member from the address, the staff record, the employments and the group links,
// all tied together by the new address number. The first failed write refuses the whole person.
bool diDivaPro::importPerson(RowUnit &unit, const Row &r, QString &why)
{
    const qint64 src = number(r, "adressennr");
    const qint64 adrnr = writeAddress(unit, r, "mitarb", true, why);
    if (!adrnr)
        return false;
    const QList<Row> person =
        rows(QStringLiteral("SELECT * FROM p_personen WHERE adressennr = ?"), {Value(src)});
    // A person without an entry in this source table gets no staff record, but employments and
    // group links are still written.
    if (!person.isEmpty()) {
        Imported<bomitarb> m;
        if (!m.new_(Value(adrnr))) {
            why = m.geterror();
            return false;
        }
        put(m, "adrnr", Value(adrnr));
        put(m, "eintrdatum", Value(date(person.first(), "eintritt")));
        put(m, "austrdat", Value(date(person.first(), "austritt")));
        put(m, "funktion", Value(text(person.first(), "ausbildung")));
        put(m, "persid", Value(text(person.first(), "personalnr")));
        if (!unit.write(m)) {
            why = m.geterror();
            return false;
        }
    }
    for (const Row &z :
         rows(QStringLiteral("SELECT * FROM p_zuordnung WHERE adressennr = ? ORDER BY zeitraumvon"),
              {Value(src)})) {
        Imported<boanstell> an;
        if (!an.new_(Value(adrnr))) {
            why = QStringLiteral("Anstellung: ") + an.geterror();
            return false;
        }
        put(an, "adrnr", Value(adrnr));
        put(an, "beginndat", Value(date(z, "zeitraumvon")));
        put(an, "enddat", Value(date(z, "zeitraumbis")));
        const qint64 kind = number(z, "fachkraftartnr");
        // Kind 1 becomes E and kind 2 becomes K; another number, or none, leaves the qualification
        // empty.
        put(an, "qualifik",
            Value(kind == 1   ? QStringLiteral("E")
                  : kind == 2 ? QStringLiteral("K")
                              : QString()));
        put(an, "arbzeit", Value(Money::fromDouble(divavalue::number(field(z, "wochenstd")))));
        if (!unit.write(an)) {
            why = QStringLiteral("Anstellung: ") + an.geterror();
            return false;
        }
    }
    for (const Row &g :
         rows(QStringLiteral("SELECT gruppennr FROM p_gruppenz WHERE adressennr = ?"), {Value(src)})) {
        // An assignment to a group that was not imported is passed over and does not refuse the
        // person.
        const qint64 grunr = m_ocogr.value(text(g, "gruppennr"));
        if (number(g, "gruppennr") <= 0 || grunr <= 0)
            continue;
        Imported<bogrultg> l;
        if (!l.new_(Value(adrnr))) {
            why = QStringLiteral("Gruppenzuordnung: ") + l.geterror();
            return false;
        }
        put(l, "adrnr", Value(adrnr));
        put(l, "grunr", Value(grunr));
        if (!unit.write(l)) {
            why = QStringLiteral("Gruppenzuordnung: ") + l.geterror();
            return false;
        }
    }
    return true;
}

void diDivaPro::importKinder(const QString &id)
{
    BatchRunSetup setup;
    setup.title = QStringLiteral("Kinder aus DIVA-Pro importieren");
    setup.table = QStringLiteral("kind");
    BatchRun run(setup);
    const bool started = run.start();
    // Remembers the state of the protocol before the first child. Should the commit fail,
    // notCommitted receives it, because children counted as created since then were not kept.
    const ImportProtocol::Mark before = protocol.mark();
    for (const Row &child :
         rows(QStringLiteral("SELECT * FROM Kinder WHERE uid = ? ORDER BY adressennr"), {Value(id)})) {
        ++protocol.read;
        // Each child is one unit: a write that fails takes the whole child back.
        QString why = started ? QString() : run.error();
        // If the run did not start, importKind is not called, and why already holds the run's
        // error for the protocol line.
        const bool ok = started && runUnit(run, [&](RowUnit &unit) { return importKind(unit, child, why); });
        if (ok) {
            ++protocol.created;
        } else {
            ++protocol.refused;
            protocol.lines << QStringLiteral("Kind %1 (%2, %3) nicht übernommen: %4")
                                  .arg(text(child, "adressennr"), text(child, "name1"),
                                       text(child, "vorname"),
                                       why.isEmpty() ? QStringLiteral("Datensatz nicht gespeichert") : why);
        }
        if (!step(QStringLiteral("Kinder eingelesen")))
            break;
    }
    if (started && !run.commit())
        protocol.notCommitted(before, run.error());
}

// Writes the child first, then its guardians, then its periods, as the later records need the
// child's key. Any false return refuses the child with everything written in its unit; an empty
// why is replaced by a general wording in importKinder.
bool diDivaPro::importKind(RowUnit &unit, const Row &r, QString &why)
{
    const qint64 src = number(r, "adressennr");
    const QList<Row> details =
        rows(QStringLiteral("SELECT * FROM kinder_details WHERE adressennr = ?"), {Value(src)});
    // The details are optional; without them the flags are false, the numbers 0 and the texts
    // empty.
    const Row d = details.value(0);
    Imported<bokind> k;
    if (!k.new_())
        return false;
    put(k, "name", Value(text(r, "name1")));
    put(k, "vorname", Value(text(r, "vorname")));
    put(k, "strasse", Value(text(r, "strasse")));
    put(k, "plz", Value(text(r, "plz")));
    put(k, "wohnort", Value(text(r, "ort")));
    put(k, "ortsteil", Value(text(r, "ortsteil")));
    put(k, "gebdatum", Value(date(r, "geburtsdatum")));
    put(k, "gebort", Value(text(r, "geburtsort")));
    put(k, "telefon", Value(text(r, "telefon")));
    if (!putNationalities(k, r, why))
        return false;
    put(k, "konfess",
        Value(xBaseImportConverter::getKonfessionID(getKonfession(number(r, "konfession_id")))));
    QStringList languages;
    // Up to three languages are joined to one text such as "deutsch, polnisch". A number of 0
    // gives an empty name and is left out, so no stray commas arise.
    for (const char *c : {"sprache_id", "sprache_id_2", "sprache_id_3"})
        if (const QString l = getSprache(number(r, c)); !l.isEmpty())
            languages << l;
    put(k, "sprache", Value(languages.join(QStringLiteral(", "))));
    put(k, "krankkasse", Value(getAdrName(number(r, "krankenkasse"))));
    // The source's one entry date fills both the registration and the admission of the child.
    const QDate entry = date(r, "eintritt");
    put(k, "anmdat", Value(entry));
    put(k, "aufndat", Value(entry));
    put(k, "austrdat", Value(date(d, "austritt")));
    QString features;
    const struct
    {
        const char *column, *feature;
    } flags[] = {{"schulkind", "Schulkind"},
                 {"alleinerziehend", "Alleinerziehend"},
                 {"spaetaussiedler", "Spaetaussiedler"},
                 {"vorschule", "Vorschule"},
                 {"sprachfoerderung", "Sprachfoerderung"}};
    // A set flag does two things: the feature is looked up or made in the client's list, and its
    // name is added to the child's own feature text. The unit is passed so that a feature made
    // here belongs to this child's writes.
    for (const auto &f : flags)
        if (divavalue::boolean(field(d, f.column))) {
            findOrCreateByName(unit, QStringLiteral("mm"), QStringLiteral("merkmal"), QStringLiteral("bez"),
                               QString::fromLatin1(f.feature));
            features = addmerkmal(features, QString::fromLatin1(f.feature));
        }
    put(k, "merkmale", Value(features));
    put(k, "bemerkung", Value(text(d, "besonderheiten")));
    // Still a number of the source. It is translated in writeAgreement, after the guardians below
    // have entered their addresses in m_ocoad.
    const qint64 payerSource = number(d, "kontoinhaber");
    const qint64 account = number(d, "personenkto");
    const bool migration = divavalue::boolean(field(d, "migrationshintergrund"));
    const bool single = divavalue::boolean(field(d, "alleinerziehend"));
    // Determined once, as the child and each of its bookings store the same municipality.
    const qint64 gemnr = xBaseImportConverter::getGemeinde(unit, text(r, "ort"), text(r, "plz"));
    put(k, "gemnr", Value(gemnr));
    if (!unit.write(k)) {
        why = k.geterror();
        return false;
    }
    const qint64 kindnr = k.getkey().toInt();

    // Guardians: siblings of one family share their addresses.
    for (const Row &g : rows(QStringLiteral("SELECT * FROM adressen WHERE adressartnr = ? AND familie = ? "
                                            "ORDER BY adressennr"),
                             {Value(kGuardian), field(r, "familie")})) {
        // An address already mapped, for instance by a brother or sister, is reused; otherwise it
        // is written now. The link below is made in both cases, since it belongs to this child.
        qint64 adrnr = m_ocoad.value(text(g, "adressennr"));
        if (!adrnr)
            adrnr = writeAddress(unit, g, "erzber", true, why);
        if (!adrnr) {
            // A reason given by writeAddress is kept; its other failures leave why empty and get
            // this wording.
            if (why.isEmpty())
                why = QStringLiteral("Bezugsperson %1 konnte nicht angelegt werden").arg(text(g, "name1"));
            return false;
        }
        Imported<boerzber> e;
        if (!e.new_(Value(kindnr)))
            return false;
        put(e, "adrnr", Value(adrnr));
        put(e, "kindnr", Value(kindnr));
        put(e, "erzber", Value(true));
        const QString salutation = text(g, "anrede");
        // Derived from the salutation alone; with another one, or none, the relation stays empty.
        put(e, "bezzukind",
            Value(salutation == u"Frau"   ? QStringLiteral("Mutter")
                  : salutation == u"Herr" ? QStringLiteral("Vater")
                                          : QString()));
        put(e, "alleinerz", Value(single));
        if (!unit.write(e)) {
            why = e.geterror();
            return false;
        }
    }

    // Periods: a booking each; runs of one group give group assignments, runs of one
    // area fee agreements.
    struct Run
    {
        // The source group number for group, and "Krippe" or an empty text for area.
        QString key;
        QDate from, to;
        // Needed because an empty key is a valid one for area: the key alone could not tell "no
        // period yet" from a period outside the Krippe.
        bool open = false;
    } group, area;
    const auto writeGroup = [&](const Run &run) -> bool {
        const qint64 grunr = m_ocogr.value(run.key);
        // A period without a group, without a start or with a group that was not imported gives no
        // assignment. That is no failure, hence true.
        if (run.key.toLongLong() <= 0 || !run.from.isValid() || grunr <= 0)
            return true;
        Imported<bogruki> gk;
        if (!gk.new_(Value(kindnr)))
            return false;
        put(gk, "kindnr", Value(kindnr));
        put(gk, "grunr", Value(grunr));
        put(gk, "gkvon", Value(run.from));
        put(gk, "gkbis", Value(run.to));
        if (!unit.write(gk)) {
            why = gk.geterror();
            return false;
        }
        return true;
    };
    const auto writeAgreement = [&](const Run &run) -> bool {
        if (!run.from.isValid())
            return true;
        Imported<bokindbetr> bb;
        // As with the address type in other imports, the kind of agreement is set before new_
        // prepares the record.
        bb.in(unit).cbtyp = QStringLiteral("V");
        if (!bb.new_(Value(kindnr)))
            return false;
        put(bb, "kindnr", Value(kindnr));
        put(bb, "gueltigvon", Value(run.from));
        put(bb, "gueltigbis", Value(run.to));
        // Gives 0 when the account holder is not among the addresses mapped so far; the agreement
        // is then written without a payer's number.
        put(bb, "bznr", Value(m_ocoad.value(QString::number(payerSource))));
        put(bb, "bzfadnr", Value(account));
        // The same account number as text, left empty instead of "0" when there is none.
        put(bb, "bzfadid", Value(account ? QString::number(account) : QString()));
        put(bb, "bzsmnr", Value(qint64(0)));
        put(bb, "bzzahlart", Value(QString()));
        put(bb, "bsmanr", Value(qint64(1)));
        bb.in(unit).nposcount = 1;
        BelegPosition &pos = bb.in(unit).opos(1);
        pos = BelegPosition();
        pos.editstat = QStringLiteral("1");
        pos.ptyp = QStringLiteral("V");
        pos.lfdnr = 1;
        // Fee type 2 for a run with the key "Krippe", fee type 1 for the other area.
        pos.bartnr = run.key == u"Krippe" ? 2 : 1;
        pos.menge = Money::fromDouble(1);
        // Hands the filled position over to the agreement, so it has to follow the assignments
        // above and precede the write.
        bb.in(unit).setbelegpositionen();
        if (!unit.write(bb)) {
            why = bb.geterror();
            return false;
        }
        return true;
    };
    // The order by start date is what lets the loop merge neighbouring periods. The left join
    // keeps periods whose kind of group is unknown; they count as not "Krippe" and have 0 hours.
    for (const Row &z : rows(QStringLiteral("SELECT z.zeitraumvon, z.zeitraumbis, z.gruppennr, a.gruppenart, "
                                            "a.stunden FROM kigazuordnung z LEFT JOIN gruppenart a ON "
                                            "a.gruppenartnr = z.gruppenartnr WHERE z.adressennr = ? AND "
                                            "z.mandantennr <> ? ORDER BY z.zeitraumvon"),
                             {Value(src), Value(kNoUnit)})) {
        const QDate from = date(z, "zeitraumvon"), to = date(z, "zeitraumbis");
        // Reduces the kind of group to two cases, so a change between two kinds that both lack
        // "Krippe" does not begin a new agreement.
        const QString kindOfGroup =
            text(z, "gruppenart").contains(QStringLiteral("Krippe")) ? QStringLiteral("Krippe") : QString();
        const double hours = divavalue::number(field(z, "stunden"));
        Imported<bobelegung> be;
        if (!be.new_(Value(kindnr)))
            return false;
        put(be, "kindnr", Value(kindnr));
        put(be, "belvon", Value(from));
        put(be, "belbis", Value(to));
        put(be, "gemnr", Value(gemnr));
        put(be, "zkmanu", Value(true));
        put(be, "betrstd", Value(Money::fromDouble(hours)));
        // Turns weekly hours into a step of five hours, counted from 0 at 5 hours: 25 gives 5 - 1
        // = 4, and 27.5 is cut to 5 and gives 4 as well. Below 5 hours the result is -1.
        put(be, "buzeitkat", Value(qint64(hours / 5) - 1));
        put(be, "krippenk", Value(!kindOfGroup.isEmpty()));
        put(be, "migration", Value(migration));
        put(be, "bez", Value(kindOfGroup));
        if (!unit.write(be)) {
            why = be.geterror();
            return false;
        }
        const QString groupKey = text(z, "gruppennr");
        // A changed group closes the run before it. Example: group 5 from January to March, group
        // 5 from April to July, then group 7 from August. The second period merely moves the end
        // to July; the third writes group 5 for January to July and opens a run for group 7.
        if (group.open && group.key != groupKey && !writeGroup(group))
            return false;
        if (!group.open || group.key != groupKey)
            group = Run{groupKey, from, to, true};
        else
            group.to = to;
        // Areas are merged apart from groups: a child that changes from one group to another
        // within the same area gets two assignments but a single agreement.
        if (area.open && area.key != kindOfGroup && !writeAgreement(area))
            return false;
        if (!area.open || area.key != kindOfGroup)
            area = Run{kindOfGroup, from, to, true};
        else
            area.to = to;
    }
    // The last run of either kind has no successor to close it and is written here. A child
    // without periods has no open run, so nothing is written and the child is accepted.
    return (!group.open || writeGroup(group)) && (!area.open || writeAgreement(area));
}

} // namespace kita
