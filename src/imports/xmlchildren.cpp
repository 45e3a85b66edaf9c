/*
 * Reads children from the XML files of a source folder and stores them with guardians, booking and
 * group, writing an HTML protocol along the way. The base class supplies folders, log, client
 * lookup and address reading; diXMLKobrel supplies the record format and the storing. For each
 * record setDIVA must come first: it activates the facility's client and fills the booking fields
 * that the storing steps read later. oXML.cxml is a shared work text that these steps point at the
 * whole record or at one element, so a step sets it before searching. Files with at least one
 * handled child move to a folder named after the day.
 */
#include "imports/xmlchildren.h"

#include "children/childbos.h"
#include "data/connection.h"
#include "data/datareader.h"
#include "data/odbc.h"
#include "fees/hooks.h"
#include "imports/importmatch.h"
#include "imports/importsettings.h"
#include "imports/kindgeneric.h"
#include "io/batchrun.h"
#include "io/importcounts.h"
#include "io/xmlfile.h"
#include "util/appcontext.h"
#include "util/escape.h"
#include "util/messages.h"
#include "util/paths.h"
#include "util/prompter.h"

#include <QDir>
#include <QFileInfo>

namespace kita {

namespace {

// The order of the days is the order of the sections in the weekly times text, and their number is
// the number of "#" signs that setZeiten compares with.
const char *const kDays[] = {"MO", "DI", "MI", "DO", "FR"};

// Texts from the file go into the protocol page as text, never as markup.
QString html(const QString &text)
{
    return text.toHtmlEscaped();
}

// Joins just the parts that are present, so a missing first or last name leaves no stray blank in
// the protocol.
QString fullName(const QString &first, const QString &last)
{
    QStringList parts;
    for (const QString &p : {first, last})
        if (!p.isEmpty())
            parts << p;
    return parts.join(u' ');
}

} // namespace

xBaseXMLImport::xBaseXMLImport()
{
    oXML.luppertags = true;
    // The default uses the hook if one is set. Without it no client can be switched to, so the
    // answer is true just when the wanted client is already the active one. Being a member, the
    // function can be replaced.
    activateClient = [](qint64 mannr) {
        const auto &activate = feesHooks().activateClient;
        return activate ? activate(mannr) : appContext().clientNumber() == mannr;
    };
}

xBaseXMLImport::~xBaseXMLImport() = default;

// Works on an xxml of its own, so reading a value does not disturb the text in oXML. An absent
// element gives an empty string, which callers cannot tell from an empty element.
QString xBaseXMLImport::elementText(const QString &text, const QString &name)
{
    xxml x;
    x.cxml = text;
    return x.getattribute(name, Value(QString())).toString().trimmed();
}

// Accepts "2024-08-01" as well as "01.08.2024" and gives the same date for both. Anything else, a
// date with a time behind it included, gives an invalid date; the callers decide what that means.
QDate xBaseXMLImport::elementDate(const QString &text, const QString &name)
{
    const QString t = elementText(text, name);
    for (const QString &format : {QStringLiteral("yyyy-MM-dd"), QStringLiteral("dd.MM.yyyy")}) {
        const QDate d = QDate::fromString(t, format);
        if (d.isValid())
            return d;
    }
    return QDate();
}

// Checks both folders and sets the two paths that the later steps build on, so it has to run
// before getImportDateien and startLog. File names are later joined to these paths by plain
// addition.
bool xBaseXMLImport::initImportVerzeichnisse()
{
    const QString source = transformPath(importText(importSettingDefs().quellpfad));
    const QString dest = transformPath(importText(importSettingDefs().zielpfad));
    if (source.isEmpty() || !QFileInfo(source).isDir())
        return MsgErr(QStringLiteral("Der Quellpfad für den Datenimport ist nicht korrekt!"));
    if (dest.isEmpty() || !QFileInfo(dest).isDir())
        return MsgErr(QStringLiteral("Der Zielpfad für den Datenimport ist nicht korrekt!"));
    cquellpfad = validatePath(source);
    // The day's folder is named like "20240801" under the target folder, and a further run on the
    // same day uses it again.
    czielpfad = validatePath(dest) + appContext().today().toString(QStringLiteral("yyyyMMdd"));
    if (!QFileInfo(czielpfad).isDir())
        MakeDir(czielpfad); // says why it failed; the files then stay where they are
    czielpfad = validatePath(czielpfad);
    return true;
}

// Collects the XML files of the source folder by name, with the ending in any letter case, so
// "A.XML" is taken too. False means there is none.
bool xBaseXMLImport::getImportDateien()
{
    // Linux file names tell letter cases apart: the names are kept as the folder lists
    // them, so that every file found can be opened and moved.
    const QStringList names = QDir(cquellpfad).entryList(QDir::Files, QDir::Name);
    afiles.clear();
    for (const QString &n : names)
        if (QFileInfo(n).suffix().compare(QStringLiteral("xml"), Qt::CaseInsensitive) == 0)
            afiles << n;
    nfiles = int(afiles.size());
    return nfiles > 0;
}

// Resets the counters of the run and opens the protocol in the day's folder, so czielpfad must be
// set. nreadcount counts records read, ntakencount those imported or found present, nimportcount
// just the new ones.
void xBaseXMLImport::startLog()
{
    nimportcount = 0;
    nreadcount = 0;
    ntakencount = 0;
    prompter().statusOpen(cstatuscaption, QString());
    const QDateTime now = appContext().now();
    // A second run in the same minute gets a protocol of its own, never the first one's.
    const QString stem =
        czielpfad + QStringLiteral("import-") + now.toString(QStringLiteral("yyyyMMdd-HHmm"));
    clogfile = stem + QStringLiteral(".htm");
    // The first protocol is named like "import-20240801-0930.htm"; if that exists the next is
    // "import-20240801-0930_2.htm", and so on.
    for (int n = 2; QFileInfo::exists(clogfile) && n < 1000; ++n)
        clogfile = stem + u'_' + QString::number(n) + QStringLiteral(".htm");
    oLog.starthtml(clogfile, QStringLiteral("Informationen zum Datenimport vom ") +
                                 now.toString(QStringLiteral("dd.MM.yyyy HH:mm")));
}

// The text is taken as HTML. Values from the file have to go through html() before they are passed
// in, or a name containing "<" would break the page.
void xBaseXMLImport::addLog(const QString &cStr)
{
    oLog.add(cStr + QStringLiteral("<br>"));
}

// Meant for newly stored children alone, as it raises the count that endLog reports as imported.
// The status text changes at every tenth child.
void xBaseXMLImport::progressLog(const QString &cMsg)
{
    ++nimportcount;
    addLog(cMsg);
    if (nimportcount % 10 == 0)
        prompter().statusText(QString::number(nimportcount) + QStringLiteral(" Kinder importiert"));
}

// The closing line separates new from taken: with 10 records read, 6 imported and 3 already
// present, it gets 9 taken and 1 refused. Records that setDIVA turned down are among the refused,
// as they were counted on reading.
void xBaseXMLImport::endLog()
{
    prompter().statusClose();
    if (nimportcount == 0)
        addLog(QStringLiteral("<br><b>Es konnten keine Kinder importiert werden!</b>"));
    else if (nimportcount == 1)
        addLog(QStringLiteral("<br><b>Es wurde ein Kind importiert!</b>"));
    else
        addLog(QStringLiteral("<br><b>Es wurden %1 Kinder importiert!</b>").arg(nimportcount));
    // A child found present counts as taken; every other record read was refused.
    addLog(importCountsLine(ImportNoun::kinder(), nreadcount, ntakencount, nreadcount - ntakencount));
    oLog.end();
    oLog.view();
}

// Finds the client by its exact facility name and makes it the active one, so the writes that
// follow go there. False covers an unknown name, a failed read and a client that cannot be
// activated alike. Both numbers are cleared first, so a miss leaves none from the record before.
bool xBaseXMLImport::setMandantWithName(const QString &cName)
{
    nmannr = 0;
    nmanbernr = 0;
    const QString wanted = cName.trimmed();
    Connection *c = tableConnection(QStringLiteral("sysman"));
    if (wanted.isEmpty() || !c)
        return false;
    // The names are compared here, not in the query: a quote in one is an ordinary character.
    QueryResult r;
    if (!c->query(QStringLiteral("SELECT mannr, einrichtng, parentnr FROM ") +
                      tableRef(QStringLiteral("sysman")) + QStringLiteral(" ORDER BY mannr"),
                  {}, r))
        return false;
    for (int i = 0; i < r.size(); ++i) {
        if (r.value(i, QStringLiteral("einrichtng")).toString().trimmed() != wanted)
            continue;
        const qint64 nr = r.value(i, QStringLiteral("mannr")).toInt();
        const qint64 parent = r.value(i, QStringLiteral("parentnr")).toInt();
        // A record with a parent is an area of that parent, and the parent is the client to work
        // in. Number 12 with parent 5 gives nmannr 5 and nmanbernr 12; without a parent it gives
        // 12 and 0. If a name occurs twice, the lowest number wins.
        nmannr = parent > 0 ? parent : nr;
        nmanbernr = parent > 0 ? nr : 0;
        return activateClient && activateClient(nmannr);
    }
    return false;
}

// Fills the address members from whatever oXML.cxml holds, so the caller must first narrow that
// text to one person. The members keep their values until the next call. Without a NAME the
// address counts as absent.
bool xBaseXMLImport::getAdressInfo()
{
    const QString &t = oXML.cxml;
    canrede = elementText(t, QStringLiteral("ANREDE"));
    cname = elementText(t, QStringLiteral("NAME"));
    cvorname = elementText(t, QStringLiteral("VORNAME"));
    cstrasse = elementText(t, QStringLiteral("STRASSE"));
    cplz = elementText(t, QStringLiteral("PLZ"));
    cwohnort = elementText(t, QStringLiteral("WOHNORT"));
    ctelprivat = elementText(t, QStringLiteral("TELPRIVAT"));
    ctelbuero = elementText(t, QStringLiteral("TELBUERO"));
    ctelmobil = elementText(t, QStringLiteral("TELMOBIL"));
    cemail = elementText(t, QStringLiteral("EMAIL"));
    return !cname.isEmpty();
}

// The order of the two checks matters: the file list is read from the folder that the first one
// sets. No protocol is started when there is nothing to import.
bool diXMLKobrel::import()
{
    if (!initImportVerzeichnisse() || !getImportDateien())
        return MsgInfo(QStringLiteral("Es wurden keine Dateien zum Import in VelnarDIVA gefunden!"));
    startLog();
    importDateien();
    endLog();
    return true;
}

// Takes the files one after another and their DATAKIND records in turn. A file that cannot be
// opened is passed over and stays in the source folder.
void diXMLKobrel::importDateien()
{
    for (const QString &name : std::as_const(afiles)) {
        cfile = name;
        xfilexml reader;
        reader.lutf8format = true;
        if (!reader.opentoread(cquellpfad + name))
            continue;
        addLog(QStringLiteral("<br>Datei '") + html(cquellpfad + name) + QStringLiteral("' verarbeitet."));
        // Counts the children of this file that were imported or found present. One is enough for
        // the file to be moved below; with none it stays in the source folder and is found again
        // by the next run.
        nhandled = 0;
        for (;;) {
            crecord = reader.readnode(QStringLiteral("DATAKIND"));
            if (crecord.isEmpty())
                break;
            ++nreadcount;
            // importKind relies on the client and the booking fields that setDIVA has set, so it
            // must not run after a refusal.
            if (setDIVA())
                importKind();
        }
        reader.close();
        if (nhandled > 0)
            moveFile(cquellpfad + name, czielpfad + name);
        else
            addLog(QStringLiteral("Aus der Datei konnten keine Informationen eingelesen werden!"));
    }
}

// Prepares the client and the booking data of one record. The fields are cleared first, so that a
// record without times or group does not inherit those of the record before. A record without a
// booking node or facility name is turned down without a line in the protocol.
bool diXMLKobrel::setDIVA()
{
    ceinrichtung.clear();
    cbereich.clear();
    cgruppe.clear();
    cwochenzeiten.clear();
    czeit.clear();
    lsplitting = false;
    oXML.cxml = crecord;
    m_place = oXML.getnode(QStringLiteral("BELEGUNGSBUCHUNG"));
    if (m_place.isEmpty())
        return false;
    QString facility = elementText(m_place, QStringLiteral("KITANAME"));
    // An addition in brackets is not part of the stored facility name: "Kita Nord (Krippe)" is
    // looked up as "Kita Nord".
    if (const qsizetype bracket = facility.indexOf(u'('); bracket >= 0)
        facility = facility.left(bracket);
    ceinrichtung = facility.trimmed();
    if (ceinrichtung.isEmpty())
        return false;
    if (!setMandantWithName(ceinrichtung)) {
        addLog(QStringLiteral("Einrichtung '") + html(ceinrichtung) +
               QStringLiteral("' wurde nicht gefunden!"));
        return false;
    }
    cbereich = elementText(m_place, QStringLiteral("KITAART"));
    setZeiten();
    lsplitting = elementText(m_place, QStringLiteral("SPLITTING")) == u"1";
    return true;
}

// Builds the weekly times from the five day elements, or, if they are all empty, from the single
// element ZEITEN. In the weekly text each day's value is followed by "#", so an empty day keeps
// its place. czeit is the first time found and later names the booking.
void diXMLKobrel::setZeiten()
{
    QString week;
    czeit.clear();
    cgruppe.clear();
    for (const char *day : kDays) {
        const QString v = elementText(m_place, QStringLiteral("ZEIT_") + QLatin1String(day));
        if (czeit.isEmpty() && !v.isEmpty())
            czeit = v;
        week += v + u'#';
    }
    // Five bare separators mean that no day had a time.
    if (week == u"#####") {
        const QString times = elementText(m_place, QStringLiteral("ZEITEN"));
        QString range = times;
        // A longer text holds the group name, one separating character and a range of 11
        // characters. "Igel 07:30|16:30" has 16 characters: the left 4 give the group "Igel", the
        // right 11 give the range. A text of up to 11 characters is taken as a range without a
        // group.
        if (times.size() > 11) {
            cgruppe = times.left(times.size() - 12).trimmed();
            range = times.right(11);
        }
        czeit = range;
        week = QString(range + u'#').repeated(5);
    }
    // If ZEITEN was empty too, the text is still just separators, and an empty value is stored
    // instead.
    cwochenzeiten = week == u"#####" ? QString() : week;
}

// Puts the priorities first, then the key words, then the remark, one per line with a carriage
// return between them. Empty parts leave no empty line.
QString diXMLKobrel::waitingListNote(const QString &prio, bool siblings, bool integration,
                                     const QString &remark)
{
    QStringList words;
    if (siblings)
        words << QStringLiteral("Geschwister");
    if (integration)
        words << QStringLiteral("Integration");
    QStringList lines;
    if (!words.isEmpty())
        lines << words.join(QStringLiteral(", "));
    if (!remark.isEmpty())
        lines << remark;
    QStringList prios;
    if (!prio.isEmpty()) {
        const QStringList parts = prio.split(u'/');
        // The number follows the position in the text, so an empty part keeps its number: "A//B"
        // gives "Prio1: A" and "Prio3: B".
        for (int i = 0; i < parts.size(); ++i)
            if (!parts.at(i).trimmed().isEmpty())
                prios << QStringLiteral("Prio%1: %2").arg(i + 1).arg(parts.at(i).trimmed());
    }
    return (prios + lines).join(u'\r');
}

// No value means the groups could not be read, 0 that there is no group of this name; importKG
// treats the two differently. The object told lives until the lookup has returned.
std::optional<qint64> diXMLKobrel::getGruppenNr(const QString &cName) const
{
    ReadFailuresToldByCaller told;
    return keyByThingName(QStringLiteral("gr"), QStringLiteral("%d\\gruppe g"), QStringLiteral("g.grunr"),
                          {QStringLiteral("g.bez")}, cName);
}

// Looks among active children for the same last name, first name and birth date. The result has
// three states: no value is a failed read and must not be taken for "not present".
std::optional<bool> diXMLKobrel::isKind(const QString &cName, const QString &cVorname,
                                        const QDate &dGebDatum) const
{
    // A registration without a readable birth date matches a child without one.
    // The names by their keys, the same on either store.
    const bool born = dGebDatum.isValid();
    const std::optional<QList<qint64>> found =
        keysByNames(QStringLiteral("ki"), QStringLiteral("%d\\kind k"), QStringLiteral("k.kindnr"),
                    {QStringLiteral("k.name"), QStringLiteral("k.vorname")}, {cName, cVorname},
                    born ? QStringLiteral("k.aktiv = ? AND k.gebdatum = ?")
                         : QStringLiteral("k.aktiv = ? AND k.gebdatum IS NULL"),
                    born ? Params{Value(true), Value(dGebDatum)} : Params{Value(true)});
    if (!found)
        return std::nullopt;
    return !found->isEmpty();
}

// Decides what becomes of one record: already present, refused or imported. It relies on setDIVA
// having activated the record's client.
void diXMLKobrel::importKind()
{
    oXML.cxml = crecord;
    const QString kind = oXML.getnode(QStringLiteral("KIND"));
    if (kind.isEmpty())
        return;
    const QString name = elementText(kind, QStringLiteral("NAME"));
    const QString vorname = elementText(kind, QStringLiteral("VORNAME"));
    const QString who = html(ceinrichtung) + QStringLiteral(": Kind ") + html(fullName(vorname, name));
    const std::optional<bool> present = isKind(name, vorname, elementDate(kind, QStringLiteral("GEBDATUM")));
    // Children not read are none the child may be made anew beside: it waits for the next run.
    if (!present) {
        addLog(who + QStringLiteral(" wurde nicht importiert: ") +
               html(QStringLiteral("Die gespeicherten Kinder konnten nicht gelesen werden")));
        return;
    }
    if (*present) {
        addLog(who + QStringLiteral(" ist bereits vorhanden!"));
        // A child already present counts as handled, so a file whose children are all known is
        // moved and not read again.
        ++nhandled;
        ++ntakencount;
        return;
    }
    QString why;
    // The child with its guardians, booking and group stands or falls as a whole; each
    // record may go to another client, so each is a run of its own.
    BatchRunSetup setup;
    setup.title = cstatuscaption;
    setup.table = QStringLiteral("kind");
    BatchRun run(setup);
    // The steps stop at the first failure, so nothing is committed after a refused unit. writeKind
    // normally gives the reason; if why is still empty, the error of the run is used.
    const bool done = run.start() &&
                      runUnit(run, [&](RowUnit &unit) { return writeKind(unit, kind, why); }) && run.commit();
    if (!done && why.isEmpty())
        why = run.error();
    if (!done) {
        addLog(who + QStringLiteral(" wurde nicht importiert: ") +
               html(why.isEmpty() ? QStringLiteral("Datensatz nicht gespeichert") : why));
        return;
    }
    // Reported after the commit, so the protocol names no child as imported whose record was not
    // kept.
    progressLog(who + QStringLiteral(" importiert."));
    ++nhandled;
    ++ntakencount;
}

// Stores the child, its guardians, the booking and the group in one unit. The child is written
// first because the other records need its number, and once more when the first guardian supplies
// an address. A false result makes importKind report the whole child as not imported.
bool diXMLKobrel::writeKind(RowUnit &unit, const QString &kind, QString &why)
{
    const QString &rec = crecord;
    const QString remark = elementText(rec, QStringLiteral("BEMERKUNG"));
    const QString prio = elementText(rec, QStringLiteral("PRIO"));
    const QString source = elementText(rec, QStringLiteral("EINGANGSART"));
    const QDate aufn = elementDate(kind, QStringLiteral("AUFNDAT"));
    const QDate anm = elementDate(kind, QStringLiteral("ANMDAT"));

    Imported<bokind> k;
    if (!k.new_()) {
        why = k.geterror();
        return false;
    }
    for (const auto &[field, element] :
         {std::pair{"name", "NAME"}, std::pair{"vorname", "VORNAME"}, std::pair{"geschlecht", "GESCHLECHT"}})
        if (!putImportText(k, QString::fromLatin1(field), elementText(kind, QString::fromLatin1(element)),
                           QString::fromLatin1(element), why))
            return false;
    k.ds.set(QStringLiteral("status"), Value(QStringLiteral("-")));
    k.ds.set(QStringLiteral("aktiv"), Value(true));
    k.ds.set(QStringLiteral("gebdatum"), Value(elementDate(kind, QStringLiteral("GEBDATUM"))));
    // Without a readable registration date the current day is used. The admission date has no such
    // substitute.
    k.ds.set(QStringLiteral("anmdat"), Value(anm.isValid() ? anm : appContext().today()));
    k.ds.set(QStringLiteral("aufndat"), Value(aufn));
    k.ds.set(QStringLiteral("wlnotiz"),
             Value(waitingListNote(prio, elementText(kind, QStringLiteral("GESCHWISTER")) == u"Ja",
                                   elementText(kind, QStringLiteral("INTEGRATION")) == u"Ja", remark)));
    if (!source.isEmpty()) {
        // The source of the registration becomes a feature, found or created by name. The child's
        // field has a semicolon on both sides of it, as in ";Anregung durch Internet;".
        const QString feature = QStringLiteral("Anregung durch ") + source;
        if (findOrCreateByName(unit, QStringLiteral("mm"), QStringLiteral("merkmal"), QStringLiteral("bez"),
                               feature) <= 0) {
            why = QStringLiteral("Das Merkmal '%1' kann nicht angelegt werden").arg(feature);
            return false;
        }
        k.ds.set(QStringLiteral("merkmale"), Value(u';' + feature + u';'));
    }
    if (!unit.write(k)) {
        why = k.geterror();
        return false;
    }
    const qint64 kindnr = k.getkey().toInt();

    const int first = importEB(unit, kindnr, 1, why);
    if (first < 0)
        return false;
    // The child takes over phone and address of the first guardian. This has to happen before the
    // second guardian is read, because that call fills the same address members anew.
    if (first > 0) {
        for (const auto &[field, value] : {std::pair{"telefon", ctelprivat}, std::pair{"strasse", cstrasse},
                                           std::pair{"plz", cplz}, std::pair{"wohnort", cwohnort}})
            if (!putImportText(
                    k, QString::fromLatin1(field), value,
                    QStringLiteral("ERZIEHUNGSBERECHTIGTER/") + QString::fromLatin1(field).toUpper(), why))
                return false;
        if (!unit.write(k)) {
            why = k.geterror();
            return false;
        }
    }
    // A missing second guardian gives 0 and is accepted; a negative result ends the import of the
    // child.
    if (importEB(unit, kindnr, 2, why) < 0)
        return false;
    return importKB(unit, kindnr, aufn, why) && importKG(unit, kindnr, aufn, why);
}

// Stores guardian number nIdx with an address record and the link to the child. The result is 1
// when stored, 0 when the record has no such guardian or no name for it, and -1 on a failure, with
// the reason in why.
int diXMLKobrel::importEB(RowUnit &unit, qint64 nKindNr, int nIdx, QString &why)
{
    // An earlier call leaves the text of its guardian in oXML, so the search starts from the whole
    // record again.
    oXML.cxml = crecord;
    const QString guardian = oXML.getnode(QStringLiteral("ERZIEHUNGSBERECHTIGTER"), nIdx);
    if (guardian.isEmpty())
        return 0;
    // Narrows the text to this guardian; on the whole record getAdressInfo could pick up the name
    // of the child or of the other guardian.
    oXML.cxml = guardian;
    if (!getAdressInfo())
        return 0;
    Imported<boadresse> a;
    a.in(unit).cadrtype = QStringLiteral("E");
    if (!a.new_()) {
        why = a.geterror();
        return -1;
    }
    // The mobile number follows the office number after a bar, and the bar stays even if the
    // office number is missing.
    QString telnum = ctelbuero;
    if (!ctelmobil.isEmpty())
        telnum += u'|' + ctelmobil;
    const QString prefix = QStringLiteral("ERZIEHUNGSBERECHTIGTER/");
    for (const auto &[field, value, element] :
         {std::tuple{"name", cname, "NAME"}, std::tuple{"vorname", cvorname, "VORNAME"},
          std::tuple{"anrede", canrede, "ANREDE"}, std::tuple{"strasse", cstrasse, "STRASSE"},
          std::tuple{"plz", cplz, "PLZ"}, std::tuple{"wohnort", cwohnort, "WOHNORT"},
          std::tuple{"telefon", ctelprivat, "TELPRIVAT"}, std::tuple{"telnum", telnum, "TELBUERO"},
          std::tuple{"email", cemail, "EMAIL"}})
        if (!putImportText(a, QString::fromLatin1(field), value, prefix + QString::fromLatin1(element), why))
            return -1;
    const bool employed = elementText(guardian, QStringLiteral("BERUFST")) == u"Ja";
    a.ds.set(QStringLiteral("bemerkung"), Value(employed ? QStringLiteral("berufstätig") : QString()));
    if (!unit.write(a)) {
        why = a.geterror();
        return -1;
    }
    Imported<boerzber> e;
    if (!e.new_(Value(nKindNr))) {
        why = e.geterror();
        return -1;
    }
    e.ds.set(QStringLiteral("kindnr"), Value(nKindNr));
    e.ds.set(QStringLiteral("adrnr"), a.getkey());
    e.ds.set(QStringLiteral("erzber"), Value(true));
    e.ds.set(QStringLiteral("alleinerz"),
             Value(elementText(guardian, QStringLiteral("ALLEINERZIEH")) == u"Ja"));
    // The relation is derived from the form of address alone: "Herr" gives "Vater", anything else,
    // an empty value included, gives "Mutter".
    e.ds.set(QStringLiteral("bezzukind"),
             Value(canrede == u"Herr" ? QStringLiteral("Vater") : QStringLiteral("Mutter")));
    if (!unit.write(e)) {
        why = e.geterror();
        return -1;
    }
    return 1;
}

// Stores the booking from the values setDIVA has prepared. It is written even if the record names
// no times; the weekly times and the label are then empty.
bool diXMLKobrel::importKB(RowUnit &unit, qint64 nKindNr, const QDate &dAb, QString &why)
{
    Imported<bobelegung> b;
    if (!b.new_(Value(nKindNr))) {
        why = b.geterror();
        return false;
    }
    b.ds.set(QStringLiteral("kindnr"), Value(nKindNr));
    b.ds.set(QStringLiteral("belvon"), Value(dAb));
    b.ds.set(QStringLiteral("zeiten"), Value(cwochenzeiten));
    // The label is made from a copy, since replace changes the string it is called on:
    // "07:30|16:30" becomes "07:30 bis 16:30".
    if (!putImportText(b, QStringLiteral("bez"), QString(czeit).replace(u'|', QStringLiteral(" bis ")),
                       QStringLiteral("BELEGUNGSBUCHUNG"), why))
        return false;
    b.ds.set(QStringLiteral("art"), Value(QStringLiteral("0")));
    b.ds.set(QStringLiteral("plsplitt"), Value(lsplitting));
    // Holds the number of the area when the facility is part of a parent client, otherwise 0.
    b.ds.set(QStringLiteral("mbnr"), Value(nmanbernr));
    if (!unit.write(b)) {
        why = b.geterror();
        return false;
    }
    return true;
}

// Puts the child into a group, looking first for one named like the kind of facility, then for the
// group named in the times. If neither exists the child is kept without a group; a failed read
// refuses the child.
bool diXMLKobrel::importKG(RowUnit &unit, qint64 nKindNr, const QDate &dAb, QString &why)
{
    // Groups that cannot be read are none the child may be left without.
    std::optional<qint64> found = getGruppenNr(cbereich);
    // A missing value does not equal 0, so after a failed read the second lookup is left out and
    // the failure is reported below.
    if (found == 0 && !cgruppe.isEmpty())
        found = getGruppenNr(cgruppe);
    if (!found) {
        why = QStringLiteral("Die Gruppen des Mandanten konnten nicht gelesen werden");
        return false;
    }
    const qint64 grunr = *found;
    // A line is logged just when the file named a group; a missing group for the kind of facility
    // alone passes silently.
    if (grunr <= 0 && !cgruppe.isEmpty())
        addLog(html(ceinrichtung) + QStringLiteral(": Gruppe ") + html(cgruppe) +
               QStringLiteral(" ist nicht vorhanden!"));
    if (grunr <= 0)
        return true;
    Imported<bogruki> g;
    if (!g.new_(Value(nKindNr))) {
        why = g.geterror();
        return false;
    }
    g.ds.set(QStringLiteral("kindnr"), Value(nKindNr));
    g.ds.set(QStringLiteral("grunr"), Value(grunr));
    g.ds.set(QStringLiteral("gkvon"), Value(dAb));
    g.ds.set(QStringLiteral("typ"), Value(QStringLiteral("1")));
    if (!unit.write(g)) {
        why = g.geterror();
        return false;
    }
    return true;
}

// Starts one import with an object of its own, so no state is carried from one call to the next.
bool importkobrel()
{
    diXMLKobrel imp;
    return imp.import();
}

} // namespace kita
