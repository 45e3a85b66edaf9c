/*
 * Fetches lists of demand reports and care contracts from KIVAN, splits them into records and
 * brings each child into the local tables. import runs one pass per list through runlist; a
 * fetched or given file is loaded into m_lines, from which nextimportset cuts records at m_pos.
 * readimportset fills the external records and the hash, findkindext settles which child is meant,
 * and the result is written as a new child, a copy or an update of the found one. nkindnr carries
 * that decision: positive for a child, negative for a special case. limportbedarfsmeldung must be
 * set before reading, as it selects the record element, the status and the texts.
 */
#include "portals/kivanimport.h"

#include "data/connection.h"
#include "data/odbc.h"
#include "io/logfile.h"
#include "portals/connprofile.h"
#include "portals/kivanconnector.h"
#include "portals/portalbase.h"
#include "portals/portalcodes.h"
#include "portals/portalsettings.h"
#include "util/appcontext.h"
#include "util/paths.h"
#include "util/prompter.h"
#include "util/strings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

namespace kita {

namespace {

// Changes value only for an exact "1" or "0" after trimming. A missing or different entry leaves
// it as it was, so calling this for several profiles in turn lets a later one override an earlier
// one.
void option(const IniProfile &ini, const SettingDef &row, bool &value)
{
    const QString v = IniRows(ini).text(row, QString()).trimmed();
    if (v == u"1")
        value = true;
    else if (v == u"0")
        value = false;
}

// Takes the date part of a timestamp: "2024-08-01T00:00:00" is cut to its first ten characters and
// gives 1 August 2024. Empty or malformed text gives an invalid QDate, which callers test with
// isValid.
QDate dateOf(const QString &text)
{
    return QDate::fromString(text.trimmed().left(10), QStringLiteral("yyyy-MM-dd"));
}

// Anything but the four listed spellings counts as false, including the empty string that tag
// returns for an absent element.
bool logicalOf(const QString &text)
{
    const QString t = text.trimmed().toLower();
    return t == u"true" || t == u"1" || t == u"t" || t == u".t.";
}

// Sets the space only when both parts have text, so a street without a house number gets no
// trailing blank.
QString joined(const QString &a, const QString &b)
{
    const QString x = a.trimmed(), y = b.trimmed();
    return x.isEmpty() ? y : (y.isEmpty() ? x : x + u' ' + y);
}

// The ampersand has to be resolved last. Done first, it would turn a doubly escaped less-than sign
// into a singly escaped one, which the next replacement would then resolve too.
QString unescape(QString t)
{
    t.replace(QStringLiteral("&lt;"), QStringLiteral("<"))
        .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
        .replace(QStringLiteral("&quot;"), QStringLiteral("\""))
        .replace(QStringLiteral("&apos;"), QStringLiteral("'"))
        .replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    return t;
}

} // namespace

// Holds the hook that asks how to treat a found child whose care period differs from the record's.
// It is returned by reference so that it can be assigned, and stays empty until then. findkindext
// understands the answers "connect", "copy" and "add" and skips the record on any other.
std::function<QString(const Record &, const Record &, const QString &)> &kivanPeriodDialog()
{
    static std::function<QString(const Record &, const Record &, const QString &)> d;
    return d;
}

// Works like kivanPeriodDialog: one shared function object, empty until assigned, which
// editdiffkind calls.
std::function<int(boportalimport &, bool)> &portalCompareDialog()
{
    static std::function<int(boportalimport &, bool)> d;
    return d;
}

boportalkivanimport::boportalkivanimport(boportalbase *p) : boportalimport(p)
{
    cverfahren = QStringLiteral("KIVAN");
    // The order matters: the group profile is read after the system profile and wins where it has
    // a value. With "1" in the system and "0" in the group the list is off; with nothing in the
    // group it stays on.
    for (IniScope scope : {IniScope::System, IniScope::Group}) {
        const IniProfile &ini = appContext().ini(scope);
        option(ini, portalSettingDefs().importbedarfsmeldungen, limportbedarfsmeldungen);
        option(ini, portalSettingDefs().importbetreuungsvertraege, limportbetreuungsvertraege);
    }
    // The facility's own id at the portal; getprioritaet compares it with the facility ids in the
    // wishes of a demand report.
    ceinrid = clientRecordField(QStringLiteral("portalid"));
}

// The text is more than a label: nextimportset adds "Model" to it to get the name of the record
// element, so "Bedarfsmeldung" makes it look for BedarfsmeldungModel.
QString boportalkivanimport::mode() const
{
    return limportbedarfsmeldung ? QStringLiteral("Bedarfsmeldung") : QStringLiteral("Betreuungsvertrag");
}

// Plain text search, not an XML parser: the first opening tag without attributes wins, wherever it
// is nested. To read a field of an inner element, cut that element out with node first, as is done
// for the child's name and address. Missing elements and empty ones both give an empty string.
QString boportalkivanimport::tag(const QString &text, const QString &name)
{
    const QString open = u'<' + name + u'>';
    const qsizetype a = text.indexOf(open);
    if (a < 0)
        return QString();
    const qsizetype from = a + open.size();
    const qsizetype b = text.indexOf(QStringLiteral("</") + name + u'>', from);
    return b < 0 ? QString() : unescape(text.mid(from, b - from)).trimmed();
}

// Returns the element with its own tags and still escaped, so that tag can search it and
// readimportset can remove exactly this text from the record. It ends at the first closing tag of
// that name, so it does not suit elements nested in one of the same name.
QString boportalkivanimport::node(const QString &text, const QString &name)
{
    const QString open = u'<' + name + u'>', close = QStringLiteral("</") + name + u'>';
    const qsizetype a = text.indexOf(open);
    if (a < 0)
        return QString();
    const qsizetype b = text.indexOf(close, a);
    return b < 0 ? QString() : text.mid(a, b + close.size() - a);
}

// Both folders must be known before anything is fetched: lists are downloaded to the first and
// moved to the second once read. One empty path stops the import.
bool boportalkivanimport::initimportverzeichnisse()
{
    cimportsourcepath = portal->getpath();
    cimportdestpath = portal->getpath(QStringLiteral("import"));
    return !cimportsourcepath.isEmpty() && !cimportdestpath.isEmpty();
}

bool boportalkivanimport::import()
{
    if (!initimportverzeichnisse()) {
        addlog(QStringLiteral("<p>Fehler beim Initialisieren der Pfade!</p>"));
        return false;
    }
    bool result = false;
    // Demand reports come before contracts. A contract can name the number of its demand report,
    // which findkindext passes to the link lookup, so links written in this pass can already be
    // there for the second one.
    if (limportbedarfsmeldungen) {
        addlog(QStringLiteral("<hr><h3>Import von Bedarfsmeldungen aus KIVAN</h3>"));
        limportbedarfsmeldung = true;
        runlist(QStringLiteral("Bedarfsmeldung"),
                QStringLiteral("<p>Es stehen keine Bedarfsmeldungen zum Import bereit!</p>"),
                QStringLiteral("<p>Es konnten keine Bedarfsmeldungen abgerufen werden!</p>"),
                QStringLiteral("Die Bedarfsmeldungen konnten nicht von KIVAN abgerufen werden"),
                QStringLiteral("Die Bedarfsmeldungen von KIVAN konnten nicht gelesen werden"));
    }
    // A cancel during the demand reports also drops the contracts. The return value is the outcome
    // of the contract pass; the demand pass speaks through the protocol only.
    if (limportbetreuungsvertraege && !lcancel) {
        limportbedarfsmeldung = false;
        addlog(QStringLiteral("<hr><h3>Import von Vertragskindern aus KIVAN</h3>"));
        result = runlist(QStringLiteral("Betreuungsvertrag"),
                         QStringLiteral("<p>Es stehen keine Betreuungsdaten zum Import bereit!</p>"),
                         QStringLiteral("<p>Es konnten keine Betreuungsdaten abgerufen werden!</p>"),
                         QStringLiteral("Die Betreuungsdaten konnten nicht von KIVAN abgerufen werden"),
                         QStringLiteral("Die Betreuungsdaten von KIVAN konnten nicht gelesen werden"));
    }
    return result;
}

// Fetches one list, reads it and files it away. The four texts keep apart outcomes the user must
// not confuse: nothing to import, file not readable, list not fetched, and list cut off.
bool boportalkivanimport::runlist(const QString &listmode, const QString &nodata, const QString &noread,
                                  const QString &notfetched, const QString &notread)
{
    xwsconnectorkivan c;
    c.cdestpath = cimportsourcepath;
    if (!c.getfile(listmode)) {
        // The connector may leave an error file whether or not it names a reason, so the link to
        // it is written independently of the message below.
        if (QFileInfo::exists(c.cerrorfilename))
            addlog(QStringLiteral("<p><a style=\"color:grey\" target=\"_blank\" href=\"") +
                   QUrl::fromLocalFile(c.cerrorfilename).toString().toHtmlEscaped() +
                   QStringLiteral("\">Fehlerprotokoll anzeigen</a></p>"));
        // A list that could not be fetched is no empty list: the protocol names the reason.
        if (c.creason.isEmpty())
            addlog(nodata);
        else
            addlog(QStringLiteral("<p class=\"red\"><b>") + notfetched + QStringLiteral(":</b> ") +
                   c.creason.toHtmlEscaped() + QStringLiteral("</p>"));
        return false;
    }
    cimportfilename = c.crequestfilename;
    bool opened = false, ok = false;
    // opened is kept apart from ok because both failures end with ok false: a file that opened but
    // held no record is reported as "no data", one that did not open as "not read".
    if (openimportfile()) {
        opened = true;
        ok = readinframe();
        closeimportfile();
    }
    if (m_cut) {
        // Not "no data": the list could not be read to its end. Its whole records before the
        // cut were taken; the file stays where it was fetched to.
        addlog(QStringLiteral("<p class=\"red\"><b>") + notread +
               QStringLiteral(":</b> Die Liste endet mitten in den Daten und ist unvollständig; die Datei "
                              "bleibt erhalten: ") +
               QDir::toNativeSeparators(cimportfilename).toHtmlEscaped() + QStringLiteral("</p>"));
        return false;
    }
    // Only a list read to its end with at least one record is moved to the import folder, under
    // its own name. In the other cases it stays in the download folder.
    if (ok)
        moveFile(cimportfilename, QDir(cimportdestpath).filePath(QFileInfo(cimportfilename).fileName()));
    else
        addlog(opened ? nodata : noread);
    return ok;
}

// Reads a file that is already at hand. The caller says which kind of list it is, since that sets
// the record element searched for; nothing is fetched and the file is not moved afterwards.
bool boportalkivanimport::importfile(const QString &file, bool bedarfsmeldungen)
{
    limportbedarfsmeldung = bedarfsmeldungen;
    cimportfilename = file;
    if (!openimportfile())
        return false;
    const bool ok = readinframe();
    closeimportfile();
    return ok;
}

// Loads the whole file and accepts it only if its second line opens one of the two known list
// elements. m_cut is cleared before the file is opened, so a failure here is not taken for a cut
// list by runlist.
bool boportalkivanimport::openimportfile()
{
    m_lines.clear();
    m_pos = 0;
    m_cut = false;
    QFile f(cimportfilename);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    // The two-character line end stands first in the pattern; otherwise each CR LF would give an
    // extra empty line and the root would no longer be at index 1.
    m_lines = QString::fromUtf8(f.readAll()).split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    const QString second = m_lines.value(1).trimmed();
    if (!second.startsWith(QStringLiteral("<ArrayOfBetreuungsvertragModel")) &&
        !second.startsWith(QStringLiteral("<ArrayOfBedarfsmeldungModel"))) {
        m_lines.clear();
        return false;
    }
    // A complete list ends with the closing element of its root.
    const QString root = second.mid(1).section(u' ', 0, 0).section(u'>', 0, 0);
    QString last;
    for (qsizetype i = m_lines.size() - 1; i >= 0 && last.isEmpty(); --i)
        last = m_lines.at(i).trimmed();
    m_cut = !last.endsWith(QStringLiteral("</") + root + u'>');
    // Skips the declaration and the root element, so the search for records begins at the third
    // line.
    m_pos = 2;
    return true;
}

void boportalkivanimport::closeimportfile()
{
    m_lines.clear();
    m_pos = 0;
}

// Moves m_pos past the record it returns, so repeated calls walk through the list. The lines are
// trimmed and joined without a separator, which makes the record one string independent of
// indentation; the hash therefore does not change when only the indentation does.
bool boportalkivanimport::nextimportset(QString &raw)
{
    const QString open = u'<' + mode() + QStringLiteral("Model>"),
                  close = QStringLiteral("</") + mode() + QStringLiteral("Model>");
    // The whole line must equal the opening tag. Lines between records are passed over, and
    // running out of lines here is the normal end of the list.
    while (m_pos < m_lines.size() && m_lines.at(m_pos).trimmed() != open)
        ++m_pos;
    if (m_pos >= m_lines.size())
        return false;
    QStringList node{m_lines.at(m_pos++).trimmed()};
    while (m_pos < m_lines.size()) {
        const QString l = m_lines.at(m_pos++);
        node << l.trimmed();
        if (l.trimmed() == close) {
            raw = node.join(QString());
            return true;
        }
    }
    m_cut = true; // a record without its end
    return false;
}

// Counts from zero for each list, since resetcounters does not stand alone here: nportalidentcount
// is cleared beside it. A list without records gives false, which runlist reports as no data.
bool boportalkivanimport::readimportdata()
{
    nportalidentcount = 0;
    resetcounters();
    QString raw;
    while (!lcancel && nextimportset(raw)) {
        readcountedset(raw);
        ++nimportcount;
        prompter().statusText(QString::number(nimportcount) + QStringLiteral(" Kinder eingelesen"));
    }
    logimportergebnis();
    return nimportcount > 0;
}

// Gives the code stored as the child's substatus. A contract draft in the own facility gives "E"
// and comes before one in another facility, "X"; other contracts give "V". For demand reports the
// rank of the own facility among the wishes decides.
QString boportalkivanimport::getprioritaet(const QString &record) const
{
    if (logicalOf(tag(record, QStringLiteral("IsVertragentwurfInEigenerEinrichtung"))))
        return QStringLiteral("E");
    if (logicalOf(tag(record, QStringLiteral("IsVertragentwurfInAndererEinrichtung"))))
        return QStringLiteral("X");
    if (!limportbedarfsmeldung)
        return QStringLiteral("V");
    const QString wishes = node(record, QStringLiteral("EinrichtungWuensche"));
    qsizetype at = 0;
    for (;;) {
        const qsizetype a = wishes.indexOf(QStringLiteral("<EinrichtungWunschModel>"), at);
        if (a < 0)
            break;
        const qsizetype b = wishes.indexOf(QStringLiteral("</EinrichtungWunschModel>"), a);
        if (b < 0)
            break;
        const QString wish = wishes.mid(a, b - a);
        // Continue behind this wish before any test, so that skipping a foreign facility cannot
        // find the same wish again.
        at = b + 1;
        if (tag(wish, QStringLiteral("EinrichtungId")) != ceinrid.trimmed())
            continue;
        // KIVAN counts from 0, the stored code from 1: priority "0" becomes "1" and "2" becomes
        // "3". Other values give an empty code. The first wish for the own facility decides; later
        // ones are not looked at.
        const QString p = tag(wish, QStringLiteral("Priority"));
        if (p == u"0" || p == u"1" || p == u"2")
            return QString::number(p.toInt() + 1);
        return QString();
    }
    return QString();
}

// Fills the external child and guardians from the record without touching stored data. cprioritaet
// must be set before, as it goes into the status and the substatus: a demand report with priority
// code "1" gets the status "BM1".
void boportalkivanimport::readkinddaten(const QString &record)
{
    cextid = tag(record, QStringLiteral("Vorgangsnummer"));
    cstatus = limportbedarfsmeldung ? QStringLiteral("BM") + cprioritaet : QStringLiteral("VER");
    // The child's fields are read from this part only, because guardians use the same element
    // names for surname, street and town.
    const QString kind = node(record, QStringLiteral("Kind"));
    Record &k = dskindext;
    k.set(QStringLiteral("anmdat"), Value(dateOf(tag(record, QStringLiteral("Abgabedatum")))));
    k.set(QStringLiteral("aufndat"), Value(dateOf(tag(record, QStringLiteral("Betreuungsbeginn")))));
    k.set(QStringLiteral("austrdat"), Value(dateOf(tag(record, QStringLiteral("Betreuungsende")))));
    k.set(QStringLiteral("name"), Value(tag(kind, QStringLiteral("Nachname"))));
    k.set(QStringLiteral("vorname"), Value(tag(kind, QStringLiteral("Vorname"))));
    k.set(QStringLiteral("gebdatum"), Value(dateOf(tag(kind, QStringLiteral("Geburtsdatum")))));
    k.set(QStringLiteral("strasse"),
          Value(joined(tag(kind, QStringLiteral("Strasse")), tag(kind, QStringLiteral("Hausnummer")))));
    k.set(QStringLiteral("plz"), Value(tag(kind, QStringLiteral("Postleitzahl"))));
    k.set(QStringLiteral("wohnort"), Value(tag(kind, QStringLiteral("Ort"))));
    // Keeps the first letter in lower case, so "Weiblich" is stored as "w".
    k.set(QStringLiteral("geschlecht"), Value(tag(kind, QStringLiteral("Geschlecht")).left(1).toLower()));
    k.set(QStringLiteral("substatus"), Value(cprioritaet));
    m_guardians.clear();
    const QString all = node(record, QStringLiteral("Sorgeberechtigte"));
    qsizetype at = 0;
    for (;;) {
        const QString one = node(all.mid(at), QStringLiteral("SorgeberechtigterModel"));
        if (one.isEmpty())
            break;
        // Finds the block again in the full text and moves behind it, so that two guardians with
        // identical data are still read one after the other.
        at = all.indexOf(one, at) + one.size();
        Guardian g{oAdr.createdsobject(), tag(one, QStringLiteral("VerhaeltnisZumKind")),
                   tag(one, QStringLiteral("IsAlleinerziehend")) == u"true",
                   tag(one, QStringLiteral("HasAlleinigesSorgerecht")) == u"true"};
        Record &a = g.adr;
        a.set(QStringLiteral("anrede"), Value(tag(one, QStringLiteral("Anrede"))));
        a.set(QStringLiteral("titel"), Value(tag(one, QStringLiteral("Titel"))));
        a.set(QStringLiteral("name"), Value(tag(one, QStringLiteral("Nachname"))));
        a.set(QStringLiteral("vorname"), Value(tag(one, QStringLiteral("Vorname"))));
        a.set(QStringLiteral("strasse"),
              Value(joined(tag(one, QStringLiteral("Strasse")), tag(one, QStringLiteral("Hausnummer")))));
        a.set(QStringLiteral("plz"), Value(tag(one, QStringLiteral("Postleitzahl"))));
        a.set(QStringLiteral("wohnort"), Value(tag(one, QStringLiteral("Ort"))));
        a.set(QStringLiteral("telefon"), Value(tag(one, QStringLiteral("Telefonnummer"))));
        a.set(QStringLiteral("email"), Value(tag(one, QStringLiteral("EMail"))));
        m_guardians << g;
    }
    // The external records have room for two guardians, and the single-parent flag follows the
    // first. Further guardians live only in m_guardians, from which readbezugspersonen creates
    // them.
    if (!m_guardians.isEmpty()) {
        dsadr1ext = m_guardians.at(0).adr;
        lalleinerz = m_guardians.at(0).alleinerz;
    }
    if (m_guardians.size() > 1)
        dsadr2ext = m_guardians.at(1).adr;
}

// Finds the stored child for the record: first by portal number, then by name, postcode and birth
// date, then by similarity with the user choosing. True means oKind holds the child to update. On
// false nkindnr tells why: -1 add as new, -3 add as a copy, -2 leave out, -4 known under a demand
// report, 0 not determined.
bool boportalkivanimport::findkindext()
{
    lkindidentified = false;
    std::optional<qint64> linked, asdemand;
    {
        // Told with the child in the protocol, as the search by name.
        ReadFailuresToldByCaller told;
        linked = portal->getkindbyid(cportalid, cextid);
        if (linked && *linked <= 0 && isbedarfsmeldung())
            asdemand = portal->getkindbyportalid(cextid);
    }
    // A lookup that failed is not the same as one that found nothing. Treating it as "no child"
    // would create a second record for a child already stored, so the search ends here as unread.
    if (!linked || (isbedarfsmeldung() && *linked <= 0 && !asdemand)) {
        m_searchunread = true;
        nkindnr = 0;
        return false;
    }
    nkindnr = *linked;
    if (nkindnr > 0) {
        lkindidentified = true;
        return oKind.read(Value(nkindnr));
    }
    // A demand report whose number leads to a child only through the second lookup is not linked
    // again; readimportset writes a note and leaves the child alone.
    if (asdemand && *asdemand > 0) {
        nkindnr = -4;
        return false;
    }
    nkindnr = getkindbynameplzgebdatum();
    // Similar children are searched for only when the exact search ran and found none.
    // lskipabgleich is switched off for this search and put back afterwards, so the setting
    // survives for the next record. Without a similar child the result is -1, a new child.
    if (nkindnr == 0 && !m_searchunread) {
        const bool skip = lskipabgleich;
        lskipabgleich = false;
        nkindnr = issimilarkind() ? selectkind() : -1;
        lskipabgleich = skip;
    }
    if (m_searchunread) {
        nkindnr = 0;
        return false;
    }
    // Here -2 comes from the search or the selection and ends the whole run: readimportdata tests
    // lcancel before the next record.
    if (nkindnr == -2)
        lcancel = true;
    if (nkindnr <= 0 || !oKind.read(Value(nkindnr))) {
        if (nkindnr > 0)
            nkindnr = 0;
        return false;
    }
    // From here on the child was matched by its data, not by a link. With equal care periods there
    // is nothing to ask; otherwise the period decides whether this is the same stay or another
    // one.
    const QDate aufn = oKind.ds.value(QStringLiteral("aufndat")).toDate();
    const QDate austr = oKind.ds.value(QStringLiteral("austrdat")).toDate();
    const QDate inAufn = dskindext.value(QStringLiteral("aufndat")).toDate();
    const QDate inAustr = dskindext.value(QStringLiteral("austrdat")).toDate();
    if (aufn == inAufn && austr == inAustr)
        return true;
    const std::optional<QString> portalid = searchlink(&boportalbase::getportalidofkind, nkindnr);
    if (!portalid) {
        nkindnr = 0;
        return false;
    }
    // A child with a portal id and an end date is connected without asking. Only a contract
    // beginning after that end is noted: with care ending on 31.07.2024 and a contract from
    // 01.09.2024, both periods go into the protocol.
    if (!portalid->isEmpty() && austr.isValid()) {
        if (inAufn.isValid() && inAufn > austr) {
            // At least one date must be valid. Both calls meet this: the incoming begin and the
            // stored end were tested just above.
            const auto period = [](const QDate &a, const QDate &b) {
                const QString f = QStringLiteral("dd.MM.yyyy");
                if (a.isValid() && b.isValid())
                    return QStringLiteral("von ") + a.toString(f) + QStringLiteral(" bis ") + b.toString(f);
                return a.isValid() ? QStringLiteral("ab ") + a.toString(f)
                                   : QStringLiteral("bis ") + b.toString(f);
            };
            addlog(QStringLiteral("<p>Bei Kind <b>") + kindText(dskindext) +
                   QStringLiteral("</b> ist der Vertragszeitraum in KIVAN (") + period(inAufn, inAustr) +
                   QStringLiteral(") außerhalb des Betreuungszeitraums in VelnarDIVA (") +
                   period(aufn, austr) + QStringLiteral(")<br>"));
        }
        return true;
    }
    // Without an installed dialog the child is connected, so an import can run unattended.
    const QString answer = kivanPeriodDialog()
                               ? kivanPeriodDialog()(dskindext, oKind.ds, QStringLiteral("KIVAN"))
                               : QStringLiteral("connect");
    if (answer == u"connect")
        return true;
    // The -2 set here comes after the cancel test above, so it leaves out this record only and the
    // run goes on.
    nkindnr = answer == u"copy" ? -3 : (answer == u"add" ? -1 : -2);
    return false;
}

// Handles one record from raw text to the written child. It uses two versions of the text: the
// reduced one for the hash only, the full one for everything that is read from it.
bool boportalkivanimport::readimportset(const QString &raw)
{
    QString work = raw;
    cportalid.clear();
    // The demand report inside a contract supplies the second number for the link lookup. It is
    // then taken out, so a change in it alone does not make the contract look changed.
    if (!limportbedarfsmeldung) {
        const QString bm = node(work, QStringLiteral("Bedarfsmeldung"));
        if (!bm.isEmpty()) {
            cportalid = tag(bm, QStringLiteral("Vorgangsnummer"));
            work.remove(bm);
        }
    }
    // The validity date is kept out of the hash as well; a record differing only there counts as
    // unchanged in processfound.
    work.remove(node(work, QStringLiteral("GueltigAb")));
    cimporthash = gethash(work);
    cprioritaet = getprioritaet(raw);
    // Emptied for every record: the second guardian is assigned only when the record has one, so
    // otherwise that of the previous child would remain.
    oKind.emptyds(dskindext);
    oAdr.emptyds(dsadr1ext);
    oAdr.emptyds(dsadr2ext);
    lalleinerz = false;
    // readbuchungen runs later from within the writing step and takes the booking data from here.
    m_record = raw;
    readkinddaten(raw);
    m_searchunread = false;
    const bool found = findkindext();
    if (searchunread())
        return false;
    if (!found && nkindnr == -4) {
        addlog(QStringLiteral("<p>Vertragskind <b>") + kindText(dskindext) +
               QStringLiteral("</b> wird in KIVAN noch als Bedarfsmeldung geführt.<br>"));
        return true;
    }
    // Only -1 and -3 lead on to writing without a found child. Other codes leave the record out,
    // and true tells the caller that this was no failure.
    if (!found && nkindnr != -1 && nkindnr != -3)
        return true;
    return writeimportset(
        [this, found, &raw](PortalSetUnit &unit) {
            return found ? processfound(unit) : (nkindnr == -3 ? addcopykind(unit) : addkivankind(unit, raw));
        },
        {&nportalidentcount});
}

// Links the child just written to its KIVAN number. oKind must already be written and nkindnr set,
// since both ids are taken from there. The hash goes in as well, so that the next import can
// recognise an unchanged record. Callers treat a result of 0 or less as failure.
qint64 boportalkivanimport::writenewlink(PortalSetUnit &)
{
    const Record &k = oKind.ds;
    PortalSatz s{.ctyp = QStringLiteral("I"),
                 .cvorg = QStringLiteral("IMP"),
                 .nkindnr = nkindnr,
                 .cextid = cextid,
                 .dgebdatum = k.value(QStringLiteral("gebdatum")).toDate(),
                 .nkindid = k.value(QStringLiteral("kindid")).toInt(),
                 .cimpstat = cstatus,
                 .cimphash = cimporthash,
                 .ckindname = joined(dskindext.value(QStringLiteral("name")).toString(),
                                     dskindext.value(QStringLiteral("vorname")).toString()),
                 .dportalgebdatum = dskindext.value(QStringLiteral("gebdatum")).toDate(),
                 .dvertragab = dskindext.value(QStringLiteral("aufndat")).toDate(),
                 .dvertragbis = dskindext.value(QStringLiteral("austrdat")).toDate()};
    return portal->setportalsatz(s);
}

bool boportalkivanimport::addcopykind(PortalSetUnit &unit)
{
    // A copy of the found child within the client, for the record's period: what the
    // record does not carry (guardians, family data) stays that of the stored child.
    const Record source = oKind.ds;
    if (!oKind.new_())
        return false;
    // These fields identify the stored child or its ties to other records; the copy has to keep
    // the values new_ gave it.
    static const QStringList own{QStringLiteral("kindnr"),   QStringLiteral("kindid"),
                                 QStringLiteral("altid"),    QStringLiteral("extkindid"),
                                 QStringLiteral("klguid"),   QStringLiteral("klid"),
                                 QStringLiteral("klstatus"), QStringLiteral("klupdated")};
    const BoTableDef *def = source.tableDef();
    for (int i = 0; def && i < def->fieldCount(); ++i) {
        const QString f = def->field(i).name;
        if (!own.contains(f) && oKind.ds.has(f))
            oKind.ds.set(f, source.at(i));
    }
    // Must follow the copying loop, which also brings over the stored child's dates and status.
    // The copy takes the record's period and goes in as an open child.
    for (const char *f : {"anmdat", "aufndat", "austrdat"})
        oKind.ds.set(QString::fromLatin1(f), dskindext.value(QString::fromLatin1(f)));
    oKind.ds.set(QStringLiteral("status"), Value(QStringLiteral("-")));
    oKind.ds.set(QStringLiteral("wlnotiz"),
                 Value(appContext().today().toString(QStringLiteral("dd.MM.yyyy")) +
                       (limportbedarfsmeldung ? QStringLiteral(" Bedarfsmeldung aus KIVAN")
                                              : QStringLiteral(" Vertrag aus KIVAN"))));
    if (!oKind.write())
        return false;
    ++nnewcount;
    nkindnr = oKind.ds.value(QStringLiteral("kindnr")).toInt();
    lkindidentified = true;
    const qint64 ponr = writenewlink(unit);
    if (ponr <= 0)
        return false;
    portal->setportalmessage(
        ponr, QStringLiteral("I"), QStringLiteral("NEW"), nkindnr,
        limportbedarfsmeldung
            ? QStringLiteral("Kopie von Bestandskind für Bedarfsmeldung unter 'Offene Kinder' neu angelegt.")
            : QStringLiteral("Kopie von Bestandskind unter 'Offene Kinder' neu angelegt."));
    addlog(QStringLiteral("<p class=\"green\">Kopie von Kind <b>") + kindText(oKind.ds) +
           (limportbedarfsmeldung ? QStringLiteral("</b> wurde für Bedarfsmeldung importiert.<br>")
                                  : QStringLiteral("</b> wurde importiert.<br>")));
    // nkindnr is the copy's number by now, so the booking is attached to the copy and not to the
    // child it was made from.
    readbuchungen(unit);
    addlog(QStringLiteral("</p>"));
    return true;
}

// Creates a child from the record alone, with guardians and booking. The child is written first
// because link, guardians and booking need its number.
bool boportalkivanimport::addkivankind(PortalSetUnit &unit, const QString &)
{
    if (!oKind.new_())
        return false;
    const BoTableDef *def = dskindext.tableDef();
    for (int i = 0; def && i < def->fieldCount(); ++i) {
        const QString f = def->field(i).name;
        const Value v = dskindext.at(i);
        // Null values, invalid dates and blank texts are passed over so that what new_ set in
        // those fields stays, and the key is never overwritten.
        if (f != oKind.ckeyfield && !v.isNull() && !(v.type() == u'D' && !v.toDate().isValid()) &&
            !(v.type() == u'C' && v.toString().trimmed().isEmpty()))
            oKind.ds.set(f, v);
    }
    // "+" takes the child straight into the current children, "-" leaves it among the open ones,
    // where changedkinddaten also watches its priority.
    oKind.ds.set(QStringLiteral("status"),
                 Value(limportinbestand ? QStringLiteral("+") : QStringLiteral("-")));
    oKind.ds.set(QStringLiteral("wlnotiz"),
                 Value(appContext().today().toString(QStringLiteral("dd.MM.yyyy")) +
                       (limportbedarfsmeldung ? QStringLiteral(" Bedarfsmeldung aus KIVAN")
                                              : QStringLiteral(" Vertrag aus KIVAN"))));
    if (!oKind.write())
        return false;
    ++nnewcount;
    nkindnr = oKind.ds.value(QStringLiteral("kindnr")).toInt();
    lkindidentified = true;
    const Record &k = oKind.ds;
    const qint64 ponr = writenewlink(unit);
    if (ponr <= 0)
        return false;
    portal->setportalmessage(ponr, QStringLiteral("I"), QStringLiteral("NEW"), nkindnr,
                             limportbedarfsmeldung
                                 ? QStringLiteral("Bedarfsmeldung unter 'Offene Kinder' neu angelegt.")
                                 : QStringLiteral("Kind unter 'Offene Kinder' neu angelegt."));
    addlog(limportbedarfsmeldung
               ? QStringLiteral("<p>Bedarfsmeldung für Kind <b>") + kindText(k) +
                     QStringLiteral("</b> wurde importiert.")
               : QStringLiteral("<p>Kind <b>") + kindText(k) + QStringLiteral("</b> wurde importiert."));
    readbezugspersonen(unit);
    readbuchungen(unit);
    addlog(QStringLiteral("</p>"));
    return true;
}

// Creates an address and its tie to the child for each guardian with a surname; the others are
// passed over. The address is written before the tie, which needs its adrnr. Having no return
// value, the method reports failure through failset and stops at the first one.
void boportalkivanimport::readbezugspersonen(PortalSetUnit &)
{
    for (const Guardian &g : m_guardians) {
        if (g.adr.value(QStringLiteral("name")).toString().trimmed().isEmpty())
            continue;
        // A guardian that cannot be written fails the whole child: it is not kept without them.
        const QString failed = QStringLiteral("die Bezugsperson ") +
                               cwc(g.adr.value(QStringLiteral("vorname")).toString().trimmed(),
                                   g.adr.value(QStringLiteral("name")).toString().trimmed()) +
                               QStringLiteral(" konnte nicht angelegt werden");
        oAdr.cadrtype = QStringLiteral("E");
        if (!oAdr.new_()) {
            failset(failed);
            return;
        }
        for (const char *f :
             {"anrede", "titel", "name", "vorname", "strasse", "plz", "wohnort", "telefon", "email"})
            oAdr.ds.set(QString::fromLatin1(f), g.adr.value(QString::fromLatin1(f)));
        if (!oAdr.write() || !oEB.new_(Value(nkindnr))) {
            failset(failed);
            return;
        }
        oEB.ds.set(QStringLiteral("kindnr"), Value(nkindnr));
        oEB.ds.set(QStringLiteral("adrnr"), oAdr.ds.value(QStringLiteral("adrnr")));
        oEB.ds.set(QStringLiteral("erzber"), Value(true));
        oEB.ds.set(QStringLiteral("bezzukind"), Value(g.relation));
        oEB.ds.set(QStringLiteral("alleinerz"), Value(g.alleinerz));
        oEB.ds.set(QStringLiteral("alleinsorg"), Value(g.alleinsorg));
        if (!oEB.write()) {
            failset(failed);
            return;
        }
        addlog(QStringLiteral("<br>- Bezugsperson ") + kindText(g.adr) + QStringLiteral(" (") +
               g.relation.toHtmlEscaped() + QStringLiteral(") wurde angelegt."));
    }
}

// Makes one booking from the stored record text. Without a valid begin there is no booking and no
// failure.
void boportalkivanimport::readbuchungen(PortalSetUnit &)
{
    const QDate von = dateOf(tag(m_record, QStringLiteral("Betreuungsbeginn")));
    if (!von.isValid())
        return;
    const QString failed = QStringLiteral("die Buchung ab ") + von.toString(QStringLiteral("dd.MM.yyyy")) +
                           QStringLiteral(" konnte nicht angelegt werden");
    if (!oBu.new_(Value(nkindnr))) {
        failset(failed);
        return;
    }
    const QString kat = tag(m_record, QStringLiteral("Platzkategorie"));
    const int dauer = tag(m_record, QStringLiteral("Betreuungsdauer")).toInt();
    oBu.ds.set(QStringLiteral("kindnr"), Value(nkindnr));
    oBu.ds.set(QStringLiteral("art"), Value(QStringLiteral("0")));
    oBu.ds.set(QStringLiteral("belvon"), Value(von));
    oBu.ds.set(QStringLiteral("belbis"), Value(dateOf(tag(m_record, QStringLiteral("Betreuungsende")))));
    oBu.ds.set(QStringLiteral("bez"), Value(kat));
    // The kind of place is read from the category's wording, regardless of case: "Kinderkrippe"
    // sets the first flag, "Hort" the second.
    oBu.ds.set(QStringLiteral("krippenk"), Value(kat.toLower().contains(QStringLiteral("krippe"))));
    oBu.ds.set(QStringLiteral("schulkind"), Value(kat.toLower().contains(QStringLiteral("hort"))));
    // A duration of 5 is stored as buzeitkat 4 and zeitkat "04", padded to two digits. Missing or
    // non-numeric text becomes 0 and leaves the time fields as new_ set them.
    if (dauer > 0) {
        oBu.ds.set(QStringLiteral("buzeitkat"), Value(qint64(dauer - 1)));
        oBu.ds.set(QStringLiteral("zeitkat"),
                   Value(QStringLiteral("%1").arg(dauer > 2 ? dauer - 1 : dauer, 2, 10, QChar(u'0'))));
        oBu.ds.set(QStringLiteral("zkmanu"), Value(true));
    }
    oBu.ds.set(QStringLiteral("migration"), Value(logicalOf(tag(m_record, QStringLiteral("IsMigration")))));
    oBu.ds.set(QStringLiteral("behindert"), Value(logicalOf(tag(m_record, QStringLiteral("IsIntegration")))));
    oBu.ds.set(QStringLiteral("mittagvpfl"),
               Value(logicalOf(tag(m_record, QStringLiteral("HasMittagessen")))));
    std::optional<qint64> gem;
    {
        // Told with the child in the protocol: the booking is not written without it.
        ReadFailuresToldByCaller told;
        gem = getgemeinde(oKind.ds.value(QStringLiteral("wohnort")).toString().trimmed());
    }
    // No value means the table could not be read and fails the child. A result of 0 or less is
    // different: the booking is written, just without a gemnr.
    if (!gem) {
        failset(QStringLiteral("die Gemeinden konnten nicht gelesen werden"));
        return;
    }
    if (*gem > 0)
        oBu.ds.set(QStringLiteral("gemnr"), Value(*gem));
    if (!oBu.write()) {
        failset(failed);
        return;
    }
    addlog(QStringLiteral("<br>- Buchung ab ") + von.toString(QStringLiteral("dd.MM.yyyy")) +
           QStringLiteral(" wurde angelegt."));
}

// Adds the priority to the base comparison, but only for open children, status "-". A stored "2"
// against an incoming "1" counts as a change and, unless noprotocol is set, gives a row with old
// and new value.
bool boportalkivanimport::changedkinddaten(bool checkonly, bool noprotocol)
{
    bool changed = boportalimport::changedkinddaten(checkonly, noprotocol);
    if (oKind.ds.value(QStringLiteral("status")).toString().trimmed() == u"-" &&
        oKind.ds.value(QStringLiteral("substatus")).toString().trimmed() != cprioritaet) {
        if (!noprotocol)
            diffrows << QStringList{QStringLiteral("Priorität"),
                                    oKind.ds.value(QStringLiteral("substatus")).toString().trimmed(),
                                    cprioritaet};
        changed = true;
    }
    return changed;
}

bool boportalkivanimport::processfound(PortalSetUnit &)
{
    // Must be read before the new link row is stored, because that row carries the current hash
    // and the record would otherwise be compared with itself.
    const std::optional<QString> lasthash = setlink(&boportalbase::getlastimporthash, nkindnr);
    if (!lasthash)
        return false;
    const Record &k = oKind.ds;
    PortalSatz s{.ctyp = QStringLiteral("I"),
                 .cvorg = QStringLiteral("IMP"),
                 .nkindnr = nkindnr,
                 .cextid = cextid,
                 .dgebdatum = dskindext.value(QStringLiteral("gebdatum")).toDate(),
                 .nkindid = k.value(QStringLiteral("kindid")).toInt(),
                 .cimphash = cimporthash,
                 .ckindname = joined(dskindext.value(QStringLiteral("name")).toString(),
                                     dskindext.value(QStringLiteral("vorname")).toString()),
                 .dportalgebdatum = dskindext.value(QStringLiteral("gebdatum")).toDate(),
                 .dvertragab = dskindext.value(QStringLiteral("aufndat")).toDate(),
                 .dvertragbis = dskindext.value(QStringLiteral("austrdat")).toDate()};
    const qint64 ponr = portal->setportalsatz(s);
    if (ponr <= 0)
        return false;
    // An equal hash ends the work before any field is compared. An empty stored hash never counts
    // as equal, so such a child goes through the full comparison.
    if (!lasthash->isEmpty() && lasthash == cimporthash) {
        ++nportalidentcount;
        return true;
    }
    // The child was matched by its data, not by number, so this is its first link. The comparison
    // still follows, and the record may be counted a second time below.
    if (!lkindidentified) {
        ++nconnectedcount;
        lkindidentified = true;
        portal->setportalmessage(ponr, QStringLiteral("I"), QStringLiteral("NEW"), nkindnr,
                                 QStringLiteral("Portalverknüpfung zu Kind angelegt."));
    }
    // Collects the differences in diffrows without changing the child. It runs before the empty
    // fields are filled, so the protocol shows the child as it was before this import.
    if (!changedkinddaten(true, false)) {
        ++nidentcount;
        return true;
    }
    bool filled = fillemptykindfields();
    if (oKind.ds.value(QStringLiteral("status")).toString().trimmed() == u"-" &&
        oKind.ds.value(QStringLiteral("substatus")).toString().trimmed() != cprioritaet) {
        oKind.ds.set(QStringLiteral("substatus"), Value(cprioritaet));
        filled = true;
    }
    // Only filled gaps and a new priority are stored, and the child is written only if there were
    // some. The differences are listed in either case.
    if (filled) {
        if (!oKind.write())
            return false;
        ++nupdcount;
    }
    addlog(QStringLiteral("<p>Differenzen bei Kind <b>") + kindText(dskindext) +
           QStringLiteral("</b> festgestellt.<br>"));
    if (portal->oLog) {
        portal->oLog->opentable(3, QStringLiteral("Feld"), QStringLiteral("VelnarDIVA"),
                                QStringLiteral("KIVAN"));
        for (const QStringList &row : diffrows)
            portal->oLog->addtablerow(row.value(0).toHtmlEscaped(), row.value(1).toHtmlEscaped(),
                                      row.value(2).toHtmlEscaped());
        portal->oLog->closetable();
    }
    addlog(QStringLiteral("</p>"));
    ++ndiffcount;
    return true;
}

// Each text begins with a space because it follows its number. The counts may add up to more than
// the records read: one child can be connected, updated and have differences at once.
QList<std::pair<int, QString>> boportalkivanimport::resultlines() const
{
    return {{nnewcount, QStringLiteral(" neu angelegt")},
            {nconnectedcount, QStringLiteral(" verbunden")},
            {nupdcount, QStringLiteral(" aktualisiert")},
            {ndiffcount, QStringLiteral(" mit Differenzen")},
            {nidentcount, QStringLiteral(" ohne Änderung")},
            {nportalidentcount, QStringLiteral(" ohne Änderung in KIVAN")}};
}

// Gives -1 when no dialog is installed, so callers need not test the hook themselves.
int boportalkivanimport::editdiffkind(bool lallownew)
{
    return portalCompareDialog() ? portalCompareDialog()(*this, lallownew) : -1;
}

} // namespace kita
