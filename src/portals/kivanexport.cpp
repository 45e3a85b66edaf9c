/*
 * Turns the children due for KIVAN into contract XML, sends it through a connector and archives
 * the same records in a file. Both entry points end in run, which takes the export lock, reads the
 * children, opens the archive, lets sendrecords work through them and closes the archive. The Line
 * list from buildrecord feeds both request body and archive. setroute must come before buildrecord
 * and sending, since cmode, cbereich and croute hold what it chose. A basic contract's link
 * carries typ 'P' while its sending is unsettled, which makes a later run ask KIVAN through
 * findsent first.
 */
#include "portals/kivanexport.h"

#include "data/connection.h"
#include "data/datareader.h"
#include "io/batchrun.h"
#include "io/safefile.h"
#include "portals/connprofile.h"
#include "portals/exportlock.h"
#include "portals/kivanconnector.h"
#include "portals/kivanportal.h"
#include "portals/portalbase.h"
#include "portals/portallink.h"
#include "util/appcontext.h"
#include "util/escape.h"
#include "util/paths.h"
#include "util/strings.h"

#include <QDir>
#include <QFileInfo>
#include <QXmlStreamReader>
#include <functional>

namespace kita {

namespace {

// The leading blank matters: the text is put directly behind an element name, both in the
// archive's root tag and in the first line of a request body.
const QString kNamespaces = QStringLiteral(" xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
                                           "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"");

// Field names must be given in lower case, because rowsOf stores its keys that way. A field the
// row lacks reads as empty text, so a misspelt name shows up only as an empty element.
QString text(const boportalkivanexport::Row &r, const char *field)
{
    return r.value(QString::fromLatin1(field)).toString().trimmed();
}
QDate date(const boportalkivanexport::Row &r, const char *field)
{
    return r.value(QString::fromLatin1(field)).toDate();
}
bool flag(const boportalkivanexport::Row &r, const char *field)
{
    return r.value(QString::fromLatin1(field)).toBool();
}
QString logical(bool b)
{
    return b ? QStringLiteral("true") : QStringLiteral("false");
}

// "<name>value</name>" with the value escaped for XML.
QString element(const QString &name, const QString &value)
{
    return u'<' + name + u'>' + fsXMLUTF8(Value(value)) + QStringLiteral("</") + name + u'>';
}

// Escaped for HTML, because the protocol it goes into is HTML. Record elements take the raw fields
// instead, as element does its own escaping for XML.
QString nameOf(const boportalkivanexport::Row &k)
{
    return cwc(text(k, "vorname"), text(k, "name")).toHtmlEscaped();
}

} // namespace

boportalkivanexport::boportalkivanexport(boportalbase *p)
{
    if (p)
        portal = p;
}

boportalkivanexport::~boportalkivanexport()
{
    delete m_file;
}

// Copies the result into rows keyed by lower-case column name, so the callers do not depend on how
// the database spells its columns. A row shorter than the column list simply lacks the remaining
// keys.
QList<boportalkivanexport::Row> boportalkivanexport::rowsOf(const QueryResult &r)
{
    QList<Row> out;
    for (const QList<Value> &row : r.rows) {
        Row h;
        for (int c = 0; c < r.columns.size() && c < row.size(); ++c)
            h.insert(r.columns.at(c).name.toLower(), row.at(c));
        out << h;
    }
    return out;
}

// The text is taken as HTML, so callers escape names, file names and server texts before they pass
// them. Without a portal the line is dropped.
void boportalkivanexport::logline(const QString &t)
{
    if (portal)
        portal->addlog(t + QStringLiteral("<br>"));
}

// An invalid date gives empty text, and buildrecord then still writes the element, only without
// content. 1 May 2020 becomes "2020-05-01T00:00:00"; findsent compares birth dates in exactly this
// form.
QString boportalkivanexport::formatdate(const QDate &d)
{
    return d.isValid() ? d.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral("T00:00:00") : QString();
}

// Only the first four letters count, in any case: "Herrn" gives "Herr" and "frau Dr." gives
// "Frau". Any other form of address gives empty text.
QString boportalkivanexport::formatanrede(const QString &anrede)
{
    const QString a = anrede.trimmed().left(4).toUpper();
    if (a == u"FRAU")
        return QStringLiteral("Frau");
    if (a == u"HERR")
        return QStringLiteral("Herr");
    return QString();
}

// Blanks and case do not matter: " vh" gives "verheiratet". An empty or unlisted code falls
// through to "unbekannt".
QString boportalkivanexport::setfamilienstand(const QString &code)
{
    const QString c = code.trimmed().toUpper();
    if (c == u"GL")
        return QStringLiteral("getrennt lebend");
    if (c == u"GS" || c == u"LD" || c == u"NV" || c == u"VW")
        return QStringLiteral("allein stehend");
    if (c == u"VH" || c == u"WG" || c == u"WW")
        return QStringLiteral("verheiratet");
    if (c == u"LP")
        return QStringLiteral("eheähnliche Gemeinschaft");
    return QStringLiteral("unbekannt");
}

// The comparison is exact, so whatever is not "NEW" or "ZUS" goes the way of a change. cbereich is
// the same for all three routes, which keeps the record name in step with the archive's root
// element. The state stays until the next call, so sendrecords sets it anew for every record.
void boportalkivanexport::setroute(const QString &code)
{
    cmode = code;
    cbereich = QStringLiteral("Betreuungsvertrag");
    if (code == u"NEW")
        croute = QStringLiteral("Betreuungsvertrag");
    else if (code == u"ZUS")
        croute = QStringLiteral("Bedarfsmeldung/Vertrag/");
    else
        croute = QStringLiteral("Betreuungsvertrag/aenderung");
}

// Builds one contract record from the child, one booking and the guardians, as lines with their
// nesting level and no indentation yet. Besides its arguments it reads cmode, cbereich, m_einrid
// and dlastbuchungend, so these must be set for this child beforehand. Texts passed to add are
// escaped there; open and close write their names as they are.
QList<boportalkivanexport::Line> boportalkivanexport::buildrecord(const Row &k, const QString &vorgnr,
                                                                  const Row &b,
                                                                  const QList<Row> &guardians) const
{
    QList<Line> l;
    const auto add = [&l](int level, const QString &name, const QString &value) {
        l << Line{level, element(name, value)};
    };
    const auto open = [&l](int level, const QString &name) { l << Line{level, u'<' + name + u'>'}; };
    const auto close = [&l](int level, const QString &name) {
        l << Line{level, QStringLiteral("</") + name + u'>'};
    };
    // Used for the child at level 2 and for a guardian at level 3; the parts of the address go one
    // level deeper than the given one.
    const auto address = [&](int level, const Row &r) {
        open(level, QStringLiteral("Adresse"));
        const QString street = text(r, "strasse");
        add(level + 1, QStringLiteral("Strasse"), getStreetPart(street, 1));
        add(level + 1, QStringLiteral("Hausnummer"), getStreetPart(street, 4));
        add(level + 1, QStringLiteral("Postleitzahl"), text(r, "plz"));
        add(level + 1, QStringLiteral("Ort"), text(r, "wohnort"));
        close(level, QStringLiteral("Adresse"));
    };
    const QString record = cbereich + QStringLiteral("Model");
    open(0, record);
    // Marks the record as a basic contract. After the first record was taken, sendrecords switches
    // to "AEN" and passes the number received, so the child's further bookings go without this
    // element.
    if (vorgnr.trimmed().isEmpty() || cmode == u"NEW")
        add(1, QStringLiteral("IsGrundvertrag"), QStringLiteral("true"));
    add(1, QStringLiteral("GueltigAb"), formatdate(date(b, "belvon")));
    add(1, QStringLiteral("EinrichtungId"), m_einrid);
    add(1, QStringLiteral("Betreuungsbeginn"), formatdate(date(k, "aufndat")));
    // The child's own leaving day wins over dlastbuchungend. sendrecords leaves out a child for
    // whom both are invalid, so the element has a date here.
    add(1, QStringLiteral("Betreuungsende"),
        formatdate(date(k, "austrdat").isValid() ? date(k, "austrdat") : dlastbuchungend));
    // The order decides when both flags are set: a booking with schulkind and krippenk goes as
    // "Kinderhort". With neither flag it is "Kindergarten".
    add(1, QStringLiteral("Platzkategorie"),
        flag(b, "schulkind")  ? QStringLiteral("Kinderhort")
        : flag(b, "krippenk") ? QStringLiteral("Kinderkrippe")
                              : QStringLiteral("Kindergarten"));
    add(1, QStringLiteral("Vorgangsnummer"), vorgnr.trimmed());
    open(1, QStringLiteral("Kind"));
    add(2, QStringLiteral("Vorname"), text(k, "vorname"));
    add(2, QStringLiteral("Nachname"), text(k, "name"));
    add(2, QStringLiteral("Geburtsdatum"), formatdate(date(k, "gebdatum")));
    const QString sex = text(k, "geschlecht").toLower();
    // Anything but "m" or "w" leaves the element in the record with empty content.
    add(2, QStringLiteral("Geschlecht"),
        sex == u"m"   ? QStringLiteral("Maennlich")
        : sex == u"w" ? QStringLiteral("Weiblich")
                      : QString());
    address(2, k);
    close(1, QStringLiteral("Kind"));
    // The stored category is sent one higher: 0 goes as "1", 4 as "5". A missing value reads as 0
    // and so goes as "1" too.
    add(1, QStringLiteral("Betreuungsdauer"),
        QString::number(b.value(QStringLiteral("buzeitkat")).toInt() + 1));
    add(1, QStringLiteral("IsIntegration"), logical(flag(b, "behindert")));
    // Without guardians the whole block is left out instead of being sent empty. The caller must
    // therefore tell "none" from "not read" before it comes here.
    if (!guardians.isEmpty()) {
        open(1, QStringLiteral("Sorgeberechtigte"));
        for (const Row &g : guardians) {
            open(2, QStringLiteral("SorgeberechtigterModel"));
            // The test is on the stored text, not on the converted one: a form of address that
            // formatanrede does not know still writes the element, with empty content.
            if (!text(g, "anrede").isEmpty())
                add(3, QStringLiteral("Anrede"), formatanrede(text(g, "anrede")));
            if (!text(g, "titel").isEmpty())
                add(3, QStringLiteral("Titel"), text(g, "titel"));
            add(3, QStringLiteral("Vorname"), text(g, "vorname"));
            add(3, QStringLiteral("Nachname"), text(g, "name"));
            address(3, g);
            add(3, QStringLiteral("VerhaeltnisZumKind"), text(g, "bezzukind"));
            add(3, QStringLiteral("IsAlleinerziehend"), logical(flag(g, "alleinerz")));
            close(2, QStringLiteral("SorgeberechtigterModel"));
        }
        close(1, QStringLiteral("Sorgeberechtigte"));
    }
    // Only the value "z", in either case, makes this true; empty text or any other letter gives
    // false.
    add(1, QStringLiteral("IsRuecksteller"), logical(text(b, "einschul").toLower() == u"z"));
    add(1, QStringLiteral("IsMigration"), logical(flag(b, "migration")));
    open(1, QStringLiteral("Statistik"));
    add(2, QStringLiteral("HasMittagessen"), logical(flag(b, "mittagvpfl")));
    close(1, QStringLiteral("Statistik"));
    close(0, record);
    return l;
}

// The first line must be the opening tag of the record: the namespaces are inserted before its
// last character, so "<BetreuungsvertragModel>" becomes "<BetreuungsvertragModel xmlns:xsd=...>".
// In the archive they stand on the root element instead, which is why the lines themselves stay
// free of them.
QString boportalkivanexport::requestbody(const QList<Line> &lines)
{
    QStringList out{QStringLiteral("<?xml version=\"1.0\"?>")};
    for (int i = 0; i < lines.size(); ++i) {
        QString t = lines.at(i).text;
        if (i == 0)
            t.insert(t.size() - 1, kNamespaces);
        out << QString(lines.at(i).level * 2, u' ') + t;
    }
    // Lines are separated by a carriage return alone, unlike the archive's CR LF. An XML parser
    // reads both as a plain line feed.
    return out.join(u'\r');
}

// Child number 0 stands for all children that are due. "AEN" is only the starting code; a child
// whose link holds "NEW" or "ZUS" is sent under that one.
bool boportalkivanexport::export_(const QString &)
{
    return run(0, QStringLiteral("AEN"));
}

bool boportalkivanexport::exportsinglekind(qint64 nkindnr, const QString &code)
{
    return run(nkindnr, code.trimmed().isEmpty() ? QStringLiteral("AEN") : code.trimmed());
}

// Both paths are asked for even when the first is empty. Records are archived in cexportpath while
// the run lasts; cexportdestpath is only the place the finished file moves to.
bool boportalkivanexport::initexportverzeichnisse()
{
    cexportpath = portal->getpath();
    cexportdestpath = portal->getpath(QStringLiteral("export"));
    return !cexportpath.isEmpty() && !cexportdestpath.isEmpty();
}

// Needs cexportpath and m_einrid, which both become part of the file name: a run on 10 March 2024
// at 08:30:00 writes "ak20240310_083000_", the facility and ".xml". The root element opened here
// is closed by closearchive.
bool boportalkivanexport::openarchive()
{
    const QDateTime now = appContext().now();
    cexportfilename = QDir(cexportpath)
                          .filePath(QStringLiteral("ak") + now.toString(QStringLiteral("yyyyMMdd_HHmmss")) +
                                    u'_' + m_einrid + QStringLiteral(".xml"));
    // This object owns the file. The one of an earlier run goes here, the last one in the
    // destructor.
    delete m_file;
    m_file = new SafeFile(cexportfilename);
    if (!m_file->open()) {
        logline(QStringLiteral("Die Datei ") + cexportfilename.toHtmlEscaped() +
                QStringLiteral(" konnte nicht angelegt werden: ") + m_file->errorString().toHtmlEscaped());
        return false;
    }
    m_writeok = m_file->write(QByteArray("<?xml version=\"1.0\"?>\r\n<ArrayOfBetreuungsvertragModel") +
                              kNamespaces.toUtf8() + ">\r\n");
    return m_writeok;
}

void boportalkivanexport::writearchive(const QList<Line> &lines)
{
    QByteArray out;
    for (const Line &l : lines)
        out += (QString((l.level + 1) * 2, u' ') + l.text + QStringLiteral("\r\n")).toUtf8();
    // The write comes before the old flag in the expression, so later records are still attempted
    // after a failure, yet the flag never returns to true. closearchive can thus judge the whole
    // file by it.
    m_writeok = m_file && m_file->write(out) && m_writeok;
}

// Returns true only if the header, every record and the closing tag were written and the commit
// worked. One failed write is enough to discard the file, so no archive with gaps is committed.
bool boportalkivanexport::closearchive()
{
    if (!m_file)
        return false;
    m_writeok = m_file->write(QByteArray("</ArrayOfBetreuungsvertragModel>\r\n")) && m_writeok;
    if (!m_writeok || !m_file->commit()) {
        m_file->discard();
        logline(QStringLiteral("Die Archivdatei ") + cexportfilename.toHtmlEscaped() +
                QStringLiteral(" konnte nicht geschrieben werden."));
        return false;
    }
    return true;
}

// No value means the read failed, an empty list that there are no bookings. sendrecords tells the
// two apart in the protocol, so they must not be merged.
std::optional<QList<boportalkivanexport::Row>> boportalkivanexport::bookingsof(qint64 nkindnr)
{
    // The child's bookings of kind "0", current and future ones, else the last one. Told
    // with the child in the protocol, as its guardians.
    ReadFailuresToldByCaller told;
    if (readbuchungen(QString(), nkindnr, QString()) == ReadOutcome::Failed)
        return std::nullopt;
    return rowsOf(rowset(QStringLiteral("curBU")));
}

std::optional<QList<boportalkivanexport::Row>> boportalkivanexport::guardiansof(qint64 nkindnr)
{
    // Told with the child in the protocol, not by a box for each child of the run.
    ReadFailuresToldByCaller told;
    if (readguardians(nkindnr) == ReadOutcome::Failed)
        return std::nullopt;
    return rowsOf(rowset(QStringLiteral("curEB")));
}

// Needs a portal, whose settings and paths it uses. The result says whether a child was
// transferred, not whether the archive succeeded: what KIVAN has taken stays taken even if the
// file could not be written.
bool boportalkivanexport::run(qint64 nkindnr, const QString &startcode)
{
    lexportonlybasedata = portal->lexportonlybasedata;
    nexportcount = 0;
    // Must be set before the archive is opened and the records are built, as file name, records
    // and the search in findsent all use it.
    m_einrid = clientRecordField(QStringLiteral("portalid"));
    // A basic contract whose sending a run began and could not settle is due again: KIVAN
    // is asked whether it holds it.
    lresumetransfers = true;
    if (nkindnr == 0)
        portal->addlog(QStringLiteral("<hr><h3>Datenexport zu KIVAN</h3>"));
    // One export of the client at a time: a contract marked as being sent is another
    // run's while that run holds the lock, and two runs would both send it.
    PortalExportLock lock(QStringLiteral("KIVANEXPORT"));
    if (!lock.take(
            QStringLiteral("Ein Export nach KIVAN läuft bereits; dieser Export wird nicht ausgeführt."))) {
        if (!lock.refusal().isEmpty())
            portal->addlog(lock.refusal());
        return false;
    }
    if (getexportdata(nkindnr) == ReadOutcome::Failed)
        return false; // told by the reader: no "nothing to send" after it
    // The children are copied out of the rowset, so the reads made for each child later do not
    // touch the list being walked.
    const QList<Row> rows = rowsOf(rowset(QStringLiteral("curKB")));
    if (rows.isEmpty()) {
        portal->addlog(QStringLiteral("<p>Keine Daten zur Übertragung nach KIVAN vorhanden.</p>"));
        return false;
    }
    if (!initexportverzeichnisse() || !openarchive())
        return false;
    setroute(startcode);
    sendrecords(rows);
    const bool written = closearchive();
    setstatusexported();
    // An archive is moved only when it is complete and at least one child was counted. Otherwise a
    // committed file stays in cexportpath.
    if (nexportcount > 0 && written)
        moveFile(cexportfilename, QDir(cexportdestpath).filePath(QFileInfo(cexportfilename).fileName()));
    return nexportcount > 0;
}

// Writes the child's link with KIVAN's number and the code it was sent under; a result above 0
// counts as success. Called inside keep, so it shares the run with the child's message.
bool boportalkivanexport::markexported(qint64 nkindnr, const Row &k, const QString &number,
                                       const QString &code)
{
    PortalSatz s{.ctyp = QStringLiteral("E"),
                 .cvorg = code,
                 .nkindnr = nkindnr,
                 .cextid = number,
                 .dgebdatum = date(k, "gebdatum"),
                 .nkindid = k.value(QStringLiteral("kindid")).toInt()};
    return portal->setportalsatz(s) > 0;
}

// Looks for a contract sent earlier in KIVAN's list of new contracts. number is written only for
// Held and why only for Unknown. Unknown must never be treated as NotHeld, since the caller sends
// a new contract after NotHeld.
boportalkivanexport::Sent boportalkivanexport::findsent(xwsconnectorkivan &c, const Row &k, QString &number,
                                                        QString &why)
{
    // From the day before the sending, so that no time zone of the service loses it.
    const QDateTime at = k.value(QStringLiteral("datumzeit")).toDateTime();
    // A contract marked on 10 March at 00:30 is searched from 9 March on. Without a stored time
    // the search starts yesterday.
    const QDate since = (at.isValid() ? at.date() : appContext().today()).addDays(-1);
    const QByteArray list = c.newcontracts(since);
    // An empty answer means the fetch failed. A list without contracts is still an XML document
    // with a root element and leads to NotHeld further down.
    if (list.isEmpty()) {
        why = c.creason.isEmpty() ? c.cerror : c.creason;
        return Sent::Unknown;
    }
    // The record as this program sent it: the facility, the child's names and birth date.
    const QString einr = m_einrid, vorname = text(k, "vorname"), name = text(k, "name"),
                  geb = formatdate(date(k, "gebdatum"));
    QXmlStreamReader xml(list);
    // The names of the open elements from the root down. Size 1 is the list, size 2 one contract,
    // size 3 and more its fields; the record is emptied whenever a new contract opens.
    QStringList path;
    QHash<QString, QString> record;
    QStringList found;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType t = xml.readNext();
        if (t == QXmlStreamReader::StartElement) {
            path << xml.name().toString();
            if (path.size() == 2)
                record.clear();
            continue;
        }
        if (t == QXmlStreamReader::Characters && path.size() >= 3) {
            // The first two names are cut off, so the child's first name is filed under
            // "Kind/Vorname" and cannot be confused with a guardian's. The text is appended
            // because the reader may deliver one element's content in several pieces.
            record[path.mid(2).join(u'/')] += xml.text().toString();
            continue;
        }
        if (t != QXmlStreamReader::EndElement)
            continue;
        // Checked when the contract's element closes, as only then all its fields are collected;
        // path must still hold that element, so it is shortened afterwards. All four fields have
        // to match exactly, upper and lower case included, and a contract without a number is
        // passed over.
        if (path.size() == 2 && record.value(QStringLiteral("EinrichtungId")).trimmed() == einr &&
            record.value(QStringLiteral("Kind/Vorname")).trimmed() == vorname &&
            record.value(QStringLiteral("Kind/Nachname")).trimmed() == name &&
            record.value(QStringLiteral("Kind/Geburtsdatum")).trimmed() == geb &&
            !record.value(QStringLiteral("Vorgangsnummer")).trimmed().isEmpty())
            found << record.value(QStringLiteral("Vorgangsnummer")).trimmed();
        if (!path.isEmpty())
            path.removeLast();
    }
    // Comes before the matches are looked at: a list that breaks off could hide a further
    // contract, so even a match already found does not count.
    if (xml.hasError()) {
        why = QStringLiteral("Die Liste der neuen Verträge ist nicht lesbar: ") + xml.errorString();
        return Sent::Unknown;
    }
    // The same number listed twice is one contract. Two different numbers leave open which one is
    // the child's, and the caller then sends nothing.
    found.removeDuplicates();
    if (found.size() > 1) {
        why = QStringLiteral("KIVAN hält mehrere Verträge des Kindes: ") + found.join(QStringLiteral(", "));
        return Sent::Unknown;
    }
    if (found.isEmpty())
        return Sent::NotHeld;
    number = found.first();
    return Sent::Held;
}

// A new connector per run, owned by sendrecords; findsent only borrows it.
std::unique_ptr<xwsconnectorkivan> boportalkivanexport::connector() const
{
    return std::make_unique<xwsconnectorkivan>();
}

// Takes each child through the same steps: choose the code, read bookings and guardians, settle an
// unsettled basic contract, mark a new one, send one record per booking and keep the result. A
// child that fails a step is logged and skipped, and the others go on. Needs setroute and an open
// archive beforehand.
void boportalkivanexport::sendrecords(const QList<Row> &rows)
{
    // Kept aside because setroute overwrites cmode for every child; without the copy, one child's
    // "NEW" would carry over to the next.
    const QString runcode = cmode;
    const std::unique_ptr<xwsconnectorkivan> connection = connector();
    xwsconnectorkivan &c = *connection;
    c.cdestpath = cexportpath;
    if (!c.openconnection()) {
        logline(QStringLiteral("Verbindung zum KIVAN-Server konnte nicht aufgebaut werden!"));
        return;
    }
    // What KIVAN's answers for a child leave is written after them, in a run of its own: no
    // transaction stays open while the server is awaited.
    const auto keep = [](const std::function<bool()> &write) {
        BatchRunSetup setup;
        setup.title = QStringLiteral("Export nach KIVAN");
        setup.table = QStringLiteral("portal");
        BatchRun run(std::move(setup));
        return run.start() && run.unit(write) && run.commit();
    };
    bool stop = false;
    for (const Row &k : rows) {
        if (stop || c.breakonerror())
            break;
        const qint64 kindnr = k.value(QStringLiteral("kindnr")).toInt();
        QString number = text(k, "extid");
        const QString pending = text(k, "vorgang");
        QString code = runcode;
        if (pending == u"NEW" || pending == u"ZUS")
            code = pending;
        setroute(code);
        // A child passes with a contract number of its own or with the code "NEW" or "ZUS". One
        // without a number under "AEN" is skipped silently, as there is no contract to change; a
        // number that belongs to a Bedarfsmeldung does not count as one.
        if (!((!number.isEmpty() && !boportalkivan::isbedarfsmeldung(number)) || code == u"NEW" ||
              code == u"ZUS"))
            continue;
        // Not read, the bookings are not none: the contract would go without them.
        const std::optional<QList<Row>> read = bookingsof(kindnr);
        if (!read) {
            logline(
                QStringLiteral("Kind ") + nameOf(k) +
                QStringLiteral(" wurde nicht exportiert, weil seine Buchungen nicht gelesen werden konnten; "
                               "der nächste Export überträgt es."));
            continue;
        }
        const QList<Row> &bookings = *read;
        if (bookings.isEmpty()) {
            logline(QStringLiteral("Kind ") + nameOf(k) +
                    QStringLiteral(
                        " wurde nicht exportiert, weil keine Buchungsangaben ermittelt werden konnten"));
            continue;
        }
        // Not read, the guardians are not none: the contract would go without them.
        const std::optional<QList<Row>> guardians = guardiansof(kindnr);
        if (!guardians) {
            logline(QStringLiteral("Kind ") + nameOf(k) +
                    QStringLiteral(" wurde nicht exportiert, weil seine Erziehungsberechtigten nicht gelesen "
                                   "werden konnten; der nächste Export überträgt es."));
            continue;
        }
        // buildrecord takes the end of care from one of these two dates, so with neither valid the
        // record would go without an end.
        if (!date(k, "austrdat").isValid() && !dlastbuchungend.isValid()) {
            logline(
                QStringLiteral("Kind ") + nameOf(k) +
                QStringLiteral(" wurde nicht exportiert, weil kein Austrittsdatum ermittelt werden konnten"));
            continue;
        }
        const qint64 ponr = k.value(QStringLiteral("ponr")).toInt();
        const QString linktyp = text(k, "typ");
        // True when the first record creates a contract that KIVAN does not yet hold under a
        // number known here. Only such a record can be doubled by sending it again, so only it
        // gets the mark 'P' and the question to KIVAN.
        bool basic = number.isEmpty() || code == u"NEW";
        if (linktyp == u"P" && basic) {
            // An earlier run sent this child's basic contract and could not keep KIVAN's
            // answer: KIVAN is asked, and a contract it holds is never sent a second time.
            QString why;
            const Sent held = findsent(c, k, number, why);
            if (held == Sent::Unknown) {
                logline(QStringLiteral("Kind ") + nameOf(k) +
                        QStringLiteral(" wurde nicht exportiert: Der Vertrag wurde schon an KIVAN "
                                       "gesendet, ob KIVAN ihn hält, konnte nicht geprüft werden (") +
                        why.toHtmlEscaped() + QStringLiteral("); der nächste Export prüft es erneut."));
                continue;
            }
            if (held == Sent::Held) {
                // From here the child counts as one with a contract: its first record goes as a
                // change under the number found, and the marking below is skipped.
                code = QStringLiteral("AEN");
                basic = false;
                // The message the lost answer would have left, with the contract's number.
                if (!keep([&] {
                        boPortal link;
                        // The link is changed first and the message written only if that worked; a
                        // failure of either fails the unit, and the child is not sent in this run.
                        return link.sqlupdate(QStringLiteral("typ = 'X', vorgang = 'AEN', extid = ?"),
                                              QStringLiteral("ponr = ?"), {Value(number), Value(ponr)}) &&
                               portal->setportalmessage(
                                   ponr, QStringLiteral("E"), QStringLiteral("NEU"), kindnr,
                                   QStringLiteral("Kind aus VelnarDIVA in KIVAN neu angelegt"),
                                   QStringLiteral("Vertrag mit ID ") + number +
                                       QStringLiteral(" wurde in KIVAN angelegt"));
                    })) {
                    logline(
                        QStringLiteral("Der Stand des Kindes ") + nameOf(k) +
                        QStringLiteral(" nach der Übertragung an KIVAN konnte nicht gespeichert werden."));
                    continue;
                }
                logline(QStringLiteral("Kind ") + nameOf(k) +
                        QStringLiteral(": KIVAN hält den Vertrag mit ID ") + number.toHtmlEscaped() +
                        QStringLiteral(" bereits; er wird als Änderung übertragen."));
            }
        }
        // A basic contract is marked as being sent before it goes: should KIVAN's answer
        // not be kept, the next run asks KIVAN instead of sending a second one.
        if (basic && !keep([&] {
                boPortal link;
                // The time stored here is the one findsent later starts its search from, so it has
                // to be written before the sending.
                return link.sqlupdate(QStringLiteral("typ = 'P', datumzeit = ?"), QStringLiteral("ponr = ?"),
                                      {Value(appContext().now()), Value(ponr)});
            })) {
            logline(QStringLiteral("Kind ") + nameOf(k) +
                    QStringLiteral(" wurde nicht exportiert, weil seine Übertragung nicht vermerkt werden "
                                   "konnte."));
            continue;
        }
        bool first = true;
        // The child is marked exported only when every one of its records was taken; a
        // record that failed is sent again by the next run, as a change of the contract
        // made so far.
        bool complete = true, taken = false;
        // The child's link takes the code of its first record (a new contract, a commitment).
        const QString markcode = code;
        // The message of the child's first record taken, written with the child's link.
        std::function<bool()> message;
        for (const Row &b : bookings) {
            setroute(code);
            const QList<Line> lines = buildrecord(k, number, b, *guardians);
            // Archived before the sending, so the file holds every record that was attempted,
            // including those KIVAN refuses.
            writearchive(lines);
            const bool sent = c.sendstr(requestbody(lines), number, croute);
            if (sent) {
                // A first record gets its number here. The next booking of the child is then built
                // and sent with it, which ties it to the same contract.
                if (!c.cportalid.isEmpty())
                    number = c.cportalid;
                QString confirmtext;
                // The confirmation affects only the wording of the messages. If it fails, the
                // record still counts as taken and is not sent again for that reason.
                if (!c.cportalid.isEmpty()) {
                    if (text(k, "substatus") == u"E") {
                        confirmtext = QStringLiteral(" (mit Status 'Entwurf')");
                    } else if (c.confirm(number)) {
                        confirmtext = QStringLiteral(" und bestätigt.");
                    } else {
                        QStringList why;
                        if (c.nstatuscode != 0)
                            why << QString::number(c.nstatuscode);
                        if (!c.cerrorstr.isEmpty())
                            why << c.cerrorstr;
                        confirmtext = QStringLiteral(" konnte aber nicht bestätigt werden. (") +
                                      why.join(QStringLiteral(", ")) + u')';
                    }
                }
                taken = true;
                // Counts the child once, however many bookings it has. A child whose first record
                // KIVAN answers with "no changes" is not counted and gets no message.
                if (first) {
                    ++nexportcount;
                    const QString msg = QStringLiteral("Vertrag mit ID ") + number +
                                        QStringLiteral(" wurde in KIVAN angelegt") + confirmtext;
                    const auto messageof = [this, kindnr, msg](const QString &vorgang,
                                                               const QString &subject) {
                        // Captures by value, because the function runs only in the keep after the
                        // loop, when the text built here is gone. The link is looked up at that
                        // moment; a child without one gets its message with ponr 0.
                        return [this, kindnr, msg, vorgang, subject] {
                            boPortal link;
                            const ReadOutcome found = link.getportalsatzofkind(kindnr);
                            // The message needs its link: one that cannot be read fails the keep.
                            if (found == ReadOutcome::Failed)
                                return false;
                            const qint64 ponr = found == ReadOutcome::Rows
                                                    ? link.ds.value(QStringLiteral("ponr")).toInt()
                                                    : qint64(0);
                            return portal->setportalmessage(ponr, QStringLiteral("E"), vorgang, kindnr,
                                                            subject, msg);
                        };
                    };
                    // cmode still holds the code this record was sent under. A plain change only
                    // gets a line in the protocol, no stored message.
                    if (cmode == u"NEW") {
                        message = messageof(QStringLiteral("NEU"),
                                            QStringLiteral("Kind aus VelnarDIVA in KIVAN neu angelegt"));
                        logline(QStringLiteral("Kind ") + nameOf(k) +
                                QStringLiteral(" wurde in KIVAN als neuer Vetrag angelegt") +
                                confirmtext.toHtmlEscaped());
                    } else if (cmode == u"ZUS") {
                        message = messageof(QStringLiteral("ZUS"),
                                            QStringLiteral("Zusage zur Bedarfsmeldung übertragen"));
                        logline(QStringLiteral("Zusage für Kind ") + nameOf(k) +
                                QStringLiteral(" wurde nach KIVAN übertragen") + confirmtext.toHtmlEscaped());
                    } else {
                        logline(QStringLiteral("Kind ") + nameOf(k) + QStringLiteral(" wurde exportiert."));
                    }
                }
            } else if (c.nstatuscode == 422 &&
                       c.cerrorstr.contains(QStringLiteral("keine Änderungen festgestellt"))) {
                // KIVAN already holds this state of the contract: done.
                taken = true;
            } else {
                complete = false;
                QStringList why;
                if (c.nstatuscode != 0)
                    why << QString::number(c.nstatuscode);
                // Without a readable error text, the first 200 characters of the raw answer stand
                // in for it, to keep the protocol line short.
                const QString err = c.cerrorstr.isEmpty() ? c.cnachricht.left(200) : c.cerrorstr;
                if (!err.isEmpty())
                    why << err;
                logline(QStringLiteral("Fehler beim Export des Kindes ") + nameOf(k) +
                        QStringLiteral(". <i>(") + why.join(QStringLiteral(", ")).toHtmlEscaped() +
                        QStringLiteral(")</i>"));
            }
            first = false;
            code = QStringLiteral("AEN");
            // Ends only the loop over the bookings at first. What this child has reached is still
            // saved below, and the loop over the children stops at its next turn.
            if (c.breakonerror())
                stop = true;
            // The rest of the child's records wait with the failed one for the next run.
            if (stop || !complete)
                break;
        }
        if (!taken) {
            // KIVAN took none of it: the child waits as it was, to be sent as new again.
            if (basic && !keep([&] {
                    boPortal link;
                    // The condition on 'P' limits the change to a link that still carries the
                    // mark. A link that was of another typ before gets that one back; one that
                    // already came in as 'P' becomes 'X'.
                    return link.sqlupdate(
                        QStringLiteral("typ = ?"), QStringLiteral("ponr = ? AND typ = 'P'"),
                        {Value(linktyp == u"P" ? QStringLiteral("X") : linktyp), Value(ponr)});
                }))
                logline(QStringLiteral("Der Stand des Kindes ") + nameOf(k) +
                        QStringLiteral(" nach der Übertragung an KIVAN konnte nicht gespeichert werden."));
            continue;
        }
        // Part of the child reached KIVAN under this contract: it stays marked, and the next
        // run sends its records as changes of that contract, never as a new one.
        const bool partly = !complete && !number.isEmpty();
        const bool kept = keep([&] {
            // Message and link are written in one unit: if the message fails, the link is not
            // changed either.
            if (message && !message())
                return false;
            if (complete)
                return markexported(kindnr, k, number, markcode);
            boPortal link;
            if (!partly)
                return true;
            const ReadOutcome found = link.getportalsatzofkind(kindnr);
            // No link for the child means nothing to update and counts as success; only a failed
            // read or update fails the unit.
            return found == ReadOutcome::None ||
                   (found == ReadOutcome::Rows &&
                    link.sqlupdate(QStringLiteral("typ = 'X', vorgang = 'AEN', extid = ?"),
                                   QStringLiteral("ponr = ?"),
                                   {Value(number), link.ds.value(QStringLiteral("ponr"))}));
        });
        // For a basic contract the mark 'P' set before the sending is still in the link now, which
        // is what makes the next run ask KIVAN.
        if (!kept)
            logline(
                QStringLiteral("Der Stand des Kindes ") + nameOf(k) +
                QStringLiteral(" nach der Übertragung an KIVAN konnte nicht gespeichert werden.") +
                (basic ? QStringLiteral(" Der nächste Export fragt KIVAN nach dem Vertrag.") : QString()));
        else if (partly)
            logline(QStringLiteral("Kind ") + nameOf(k) +
                    QStringLiteral(" bleibt zur Übertragung an KIVAN markiert, weil nicht alle Buchungen "
                                   "übertragen wurden."));
    }
    c.closeconnection();
}

} // namespace kita
