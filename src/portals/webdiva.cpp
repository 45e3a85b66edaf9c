/*
 * Imports children, their guardians and their bookings from a WebDiva CSV file picked by the user,
 * and answers each call for the opposite direction with a fixed result. The portal object's sync
 * opens the protocol, runs one import and closes the protocol again; the import itself is a
 * short-lived importer object that overrides the steps of its CSV base class. Reading a row fills
 * dskindext, cstatus and cstatusbez, and the later steps decide by these members whether a child
 * is refused, created or updated. For a linked child, preparelink must run before statuschange,
 * and that before logdifferences, because the previous status and the message text pass between
 * them in m_prevstatus and m_statustext.
 */
#include "portals/webdiva.h"

#include "util/appcontext.h"
#include "util/paths.h"
#include "util/prompter.h"
#include "util/strings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace kita {

namespace {

// Dates in notes, labels and protocol lines share this pattern: 1 March 2024 reads 01.03.2024.
const QString kFormat = QStringLiteral("dd.MM.yyyy");

// Appends a line to a child's note.
void addnote(Record &k, const QString &line)
{
    // A note of blanks alone counts as empty and is replaced; otherwise the old text stays as it
    // is and the line follows after CR LF. Only the record in memory changes, so the caller has to
    // write it afterwards, as statuschange does.
    const QString note = k.value(QStringLiteral("wlnotiz")).toString();
    k.set(QStringLiteral("wlnotiz"),
          Value(note.trimmed().isEmpty() ? line : note + QStringLiteral("\r\n") + line));
}

} // namespace

// ---------------------------------------------------------------- portal object

boportalwebkita::boportalwebkita()
{
    verfahren = QStringLiteral("WebDiva");
    poid = QStringLiteral("WK");
}

// The mode is ignored: whatever the caller asks for, the one import runs.
void boportalwebkita::sync(const std::optional<QString> &)
{
    // The import and export switches do not apply: WebDiva only ever delivers a file.
    const QString log = getpath(QStringLiteral("log"));
    // Without a log folder nothing happens at all, the import included, and clogpath keeps its
    // former value.
    if (log.isEmpty())
        return;
    clogpath = log;
    startlog();
    addlog(QStringLiteral("<h3>Datenimport von ") + verfahren.toHtmlEscaped() + QStringLiteral("</h3>"));
    import();
    // The result of the import is not looked at, so the protocol is closed after a cancelled or
    // failed import as well.
    endlog();
}

// The file name is ignored because getimportdata asks the user for one. The importer lives only
// for this call, so its counters and status members start fresh with each import.
bool boportalwebkita::import(const QString &)
{
    boportalwebkitaimport imp(this);
    return imp.import();
}

bool boportalwebkita::export_(const QString &)
{
    return false;
}

bool boportalwebkita::registerkind(qint64, const Record &, const Record &)
{
    return false;
}

// Answers true although nothing is recorded, unlike registerkind and initialregisterkind; the
// result does not mean that a mark was set.
bool boportalwebkita::registerbuchung(qint64, const Record &, const Record &)
{
    return true;
}

bool boportalwebkita::initialregisterkind(qint64, const Record &, bool)
{
    return false;
}

bool boportalwebkita::initbestandsabgleich(bool)
{
    return false;
}

// The incoming status replaces the old one unconditionally; the two are never weighed against each
// other.
QString boportalwebkita::setvorgang(const QString &cvorgnew, const QString &)
{
    return cvorgnew;
}

// Case and surrounding blanks do not matter here. Any code not listed, the empty one included,
// ends at the last line and reads VERTRAGSÄNDERUNG, so a row with an unknown status number gets
// that label too.
QString boportalwebkita::getstatusbez(const QString &cstatus, const QDate &dleaving)
{
    const QString s = cstatus.trimmed().toUpper();
    if (s == u"WAL")
        return QStringLiteral("WARTELISTE");
    if (s == u"VRM")
        return QStringLiteral("VORMERKUNG");
    if (s == u"ZUS")
        return QStringLiteral("ZUSAGE");
    if (s == u"VER")
        return QStringLiteral("NEUVERTRAG");
    if (s == u"ABS")
        return QStringLiteral("ABSAGE");
    if (s == u"ZDE")
        return QStringLiteral("ZUSAGEDURCHELTERN");
    // With a leaving date of 31 July 2024 this gives "KÜNDIGUNG zum 31.07.2024"; without a valid
    // date the word stands alone.
    if (s == u"KUE")
        return QStringLiteral("KÜNDIGUNG") +
               (dleaving.isValid() ? QStringLiteral(" zum ") + dleaving.toString(kFormat) : QString());
    return QStringLiteral("VERTRAGSÄNDERUNG");
}

// Registers a factory, not an object: each call of it makes a new portal object that belongs to
// whoever receives the pointer.
void registerWebDivaPortal()
{
    registerPortalClass(QStringLiteral("WEBKITA"), [] { return std::make_unique<boportalwebkita>(); });
}

// ---------------------------------------------------------------- import

boportalwebkitaimport::boportalwebkitaimport(boportalbase *p)
    : boportalcsvimport(QStringLiteral("KIND-VORNAME"), p)
{
}

// The numbers count from 1, the table from 0: 1 gives WAL, 6 gives ZDE, while 0, 7 and negative
// numbers give an empty string. KUE has no number here.
QString boportalwebkitaimport::getimportstatus(int nstatus)
{
    static const char *const codes[] = {"WAL", "VRM", "ZUS", "VER", "ABS", "ZDE"};
    return nstatus >= 1 && nstatus <= 6 ? QString::fromLatin1(codes[nstatus - 1]) : QString();
}

// Compares exactly, without trimming or changing case, so it expects codes as getimportstatus
// returns them. WAL, VRM and ABS have no substatus and give an empty string.
QString boportalwebkitaimport::getsubstatus(const QString &cstatus)
{
    if (cstatus == u"VER")
        return QStringLiteral("V");
    if (cstatus == u"ZUS")
        return QStringLiteral("Z");
    if (cstatus == u"ZDE")
        return QStringLiteral("B");
    return QString();
}

// Returns true only once the chosen file lies in the exchange folder and afiles names it; every
// false return leaves afiles untouched.
bool boportalwebkitaimport::getimportdata()
{
    const QString chosen = prompter().openFile(cimportsourcepath, {QStringLiteral("CSV")},
                                               QStringLiteral("WebDiva-Datei für den Import auswählen"));
    const QFileInfo info(chosen);
    // A blank answer or a path that is not a regular file ends the import quietly, without a
    // protocol line.
    if (chosen.trimmed().isEmpty() || !info.isFile())
        return false;
    const QString name = info.fileName();
    const QString target = sourcefile(name);
    if (target.isEmpty())
        return false;
    // A file from another folder is copied into the exchange folder, so that the
    // processed file is kept in its "import" folder and the user's own stays as it is.
    if (info.absoluteDir().canonicalPath() != QDir(cimportsourcepath).canonicalPath()) {
        // The copy is made under a side name and then moved, so a half-written file never stands
        // under the target name. A leftover side file has to go first because QFile::copy does not
        // overwrite an existing file.
        const QString temp = target + QStringLiteral(".~copy");
        QFile::remove(temp);
        if (!QFile::copy(chosen, temp) || !moveFile(temp, target)) {
            QFile::remove(temp);
            portal->addlogline(
                QStringLiteral("Die Datei ") + chosen.toHtmlEscaped() +
                    QStringLiteral(" konnte nicht in das Austauschverzeichnis kopiert werden."),
                Value(3));
            return false;
        }
    }
    portal->addlogline(QStringLiteral("WebDiva: ") + chosen.toHtmlEscaped());
    // Only the bare name is kept, and the list is replaced rather than extended: one run handles
    // one file.
    afiles = {name};
    return true;
}

// The prefix includes its separator, for example "KIND-". House number and suffix are joined
// directly, and a space is added only when street and number both exist: "Ringstr", "12" and "a"
// give "Ringstr 12a", while a street without a number stays "Ringstr".
QString boportalwebkitaimport::street(const QString &prefix) const
{
    const QString s = field(prefix + QStringLiteral("STRASSE"));
    const QString nr =
        field(prefix + QStringLiteral("HAUSNR")) + field(prefix + QStringLiteral("HAUSNRZUSATZ"));
    return s.isEmpty() || nr.isEmpty() ? s + nr : s + u' ' + nr;
}

void boportalwebkitaimport::getkinddaten()
{
    oKind.emptyds(dskindext);
    cextid = cportalid = field(QStringLiteral("KIND_ID"));
    Record &k = dskindext;
    k.set(QStringLiteral("name"), Value(field(QStringLiteral("KIND-NAME"))));
    k.set(QStringLiteral("vorname"), Value(field(QStringLiteral("KIND-VORNAME"))));
    k.set(QStringLiteral("gebdatum"), Value(datefield(QStringLiteral("KIND-GEBURTSDATUM"))));
    // Only the first character is kept, so "weiblich" becomes "w"; an empty field stays empty.
    k.set(QStringLiteral("geschlecht"), Value(field(QStringLiteral("KIND-GESCHLECHT")).left(1)));
    k.set(QStringLiteral("strasse"), Value(street(QStringLiteral("KIND-"))));
    k.set(QStringLiteral("plz"), Value(field(QStringLiteral("KIND-PLZ"))));
    k.set(QStringLiteral("wohnort"), Value(field(QStringLiteral("KIND-ORT"))));
    k.set(QStringLiteral("anmdat"), Value(datefield(QStringLiteral("VETRAG-ERSTELLT-AM"))));
    k.set(QStringLiteral("aufndat"), Value(datefield(QStringLiteral("AUFNAHMEZUM"))));
    const QString form = field(QStringLiteral("BETREUUNGSFORM"));
    if (!form.isEmpty())
        k.set(QStringLiteral("wlnotiz"),
              Value(appContext().today().toString(kFormat) + QStringLiteral(" Betreuungsform: ") + form));
    // An empty or non-numeric status converts to 0 and so yields an empty code.
    cstatus = getimportstatus(field(QStringLiteral("BEW_STATUS")).toInt());
    cstatusbez = boportalwebkita::getstatusbez(cstatus, datefield(QStringLiteral("VER_KUENDIGUNG_ZUM")));
}

QString boportalwebkitaimport::guardianprefix(int index) const
{
    // WebDiva's files write "SB1-NAME"; the underscore form is read as well.
    const QString dash = QStringLiteral("SB%1-").arg(index);
    // The NAME column alone decides, by being present and not by its content. For guardian 2, a
    // file without "SB2-NAME" but with "SB2_NAME" gives "SB2_"; if both or neither exist, the dash
    // form is used for all of that guardian's columns.
    const QString underscore = QStringLiteral("SB%1_").arg(index);
    return !hasfield(dash + QStringLiteral("NAME")) && hasfield(underscore + QStringLiteral("NAME"))
               ? underscore
               : dash;
}

void boportalwebkitaimport::getbezugspersonendaten()
{
    int index = 0;
    // The order of this list ties dsadr1ext to the SB1 columns and dsadr2ext to SB2, as the index
    // is raised before it is used.
    for (Record *adr : {&dsadr1ext, &dsadr2ext}) {
        const QString p = guardianprefix(++index);
        adr->set(QStringLiteral("anrede"), Value(field(p + QStringLiteral("ANREDE"))));
        adr->set(QStringLiteral("name"), Value(field(p + QStringLiteral("NAME"))));
        adr->set(QStringLiteral("vorname"), Value(field(p + QStringLiteral("VORNAME"))));
        adr->set(QStringLiteral("gebdatum"), Value(datefield(p + QStringLiteral("GEBURTSDATUM"))));
        adr->set(QStringLiteral("strasse"), Value(street(p)));
        adr->set(QStringLiteral("plz"), Value(field(p + QStringLiteral("PLZ"))));
        adr->set(QStringLiteral("wohnort"), Value(field(p + QStringLiteral("ORT"))));
    }
}

bool boportalwebkitaimport::iscancellation() const
{
    return cstatus == u"ABS" || cstatus == u"KUE";
}

bool boportalwebkitaimport::searchkind()
{
    // A cancellation belongs only to a child linked already; it never matches by name.
    return findkind(iscancellation());
}

// True means that this row must not create a child. Statuses other than ABS and KUE pass without a
// protocol line.
bool boportalwebkitaimport::refusenewkind()
{
    if (!iscancellation())
        return false;
    portal->addlogline(QStringLiteral("In VelnarDIVA nicht vorhandenes Kind ") + kindText(dskindext) +
                           QStringLiteral(" mit Status ") + cstatusbez.toHtmlEscaped() +
                           QStringLiteral(" wurde nicht importiert."),
                       Value(3));
    return true;
}

// Creates the child first, because its link, message, guardians and bookings need the child
// number. False means that a step up to the link failed.
bool boportalwebkitaimport::addnewkind(PortalSetUnit &unit)
{
    if (!oKind.new_())
        return false;
    takeincomingfields();
    // Always among the open children, whatever ImportInBestand says.
    oKind.ds.set(QStringLiteral("status"), Value(QStringLiteral("-")));
    // Both status fields are set after takeincomingfields so that nothing taken from the row can
    // replace them. A ZUS row gives substatus "Z", a WAL row an empty one.
    oKind.ds.set(QStringLiteral("substatus"), Value(getsubstatus(cstatus)));
    if (!oKind.write())
        return false;
    ++nnewcount;
    // The number is read back after the write; readbuchungen and the link below rely on it.
    nkindnr = oKind.ds.value(QStringLiteral("kindnr")).toInt();
    lkindidentified = true;
    const Record &k = oKind.ds;
    PortalSatz s{.ctyp = QStringLiteral("I"),
                 .cvorg = cstatus,
                 .nkindnr = nkindnr,
                 .cextid = cextid,
                 .dgebdatum = dskindext.value(QStringLiteral("gebdatum")).toDate(),
                 .nkindid = k.value(QStringLiteral("kindid")).toInt(),
                 .nbunr = 0,
                 .cimpstat = cstatus,
                 .cimphash = cimporthash};
    const qint64 ponr = portal->setportalsatz(s);
    // The child is already written at this point, so the caller must not take this false for
    // "nothing happened".
    if (ponr <= 0)
        return false;
    portal->setportalmessage(ponr, QStringLiteral("I"), cstatus, nkindnr,
                             QStringLiteral("Kind mit Status ") + cstatusbez +
                                 QStringLiteral(" unter 'Offene Kinder' neu angelegt."));
    // The paragraph stays open until the closing tag below, so that lines logged for guardians and
    // bookings appear under their child.
    addlog(QStringLiteral("<p class=\"green\">Kind <b>") + kindText(k) +
           QStringLiteral("</b> wurde mit Status ") + cstatusbez.toHtmlEscaped() +
           QStringLiteral(" importiert."));
    readbezugspersonen(unit);
    readbuchungen(unit);
    addlog(QStringLiteral("</p>"));
    return true;
}

void boportalwebkitaimport::readbuchungen(PortalSetUnit &)
{
    // Below a promise the wished care, from it on the contract.
    const bool wish = field(QStringLiteral("BEW_STATUS")).toInt() < 3;
    // Status 2 reads the wished start, status 4 the contract start. An empty or unreadable status
    // counts as 0 and therefore as a wish.
    const QDate von =
        datefield(wish ? QStringLiteral("BEW_BETREUUNGSWUNSCH_AB") : QStringLiteral("VER_VERTRAG_AB"));
    const QDate bis =
        datefield(wish ? QStringLiteral("BEW_VERTRAGSENDE_GEPLANT") : QStringLiteral("VER_KUENDIGUNG_ZUM"));
    const int hours = int(numfield(wish ? QStringLiteral("BEW_BETREUUNGSSTUNDEN_TÄGLICH")
                                        : QStringLiteral("VER_BETREUUNGSSTUNDEN_TÄGLICH_ZUM_EXPORTDATUM")));
    // Without a valid start date no booking is made, and this does not mark the import as failed.
    if (!von.isValid() || !oBu.new_(Value(nkindnr)))
        return;
    Record &b = oBu.ds;
    b.set(QStringLiteral("kindnr"), Value(nkindnr));
    b.set(QStringLiteral("belvon"), Value(von));
    if (bis.isValid())
        b.set(QStringLiteral("belbis"), Value(bis));
    // Six hours give buzeitkat 5 and zeitkat "06". With zero or missing hours both fields stay
    // unset.
    if (hours > 0) {
        b.set(QStringLiteral("buzeitkat"), Value(hours - 1));
        b.set(QStringLiteral("zeitkat"), Value(QStringLiteral("%1").arg(hours, 2, 10, QChar(u'0'))));
    }
    b.set(QStringLiteral("zkmanu"), Value(true));
    b.set(QStringLiteral("mittagvpfl"), Value(field(QStringLiteral("VER_MITTAGESSEN")).toUpper() == u"J"));
    if (!oBu.write()) {
        // The method has no return value, so a failed write is passed on through m_failed.
        m_failed = true;
        return;
    }
    addlog(QStringLiteral("<br>- Buchung ab ") + von.toString(kFormat) + QStringLiteral(" wurde angelegt."));
}

void boportalwebkitaimport::preparelink(PortalSatz &s)
{
    const std::optional<QString> previous = setlink(&boportalbase::getvorgangstatus, nkindnr);
    // Without a result from setlink, the link record and both status members stay as they are.
    if (!previous)
        return;
    m_prevstatus = *previous;
    // Cleared for each child; otherwise logdifferences could report the previous child's status
    // text.
    m_statustext.clear();
    // A link without an earlier status is stored as IMP, but m_prevstatus stays empty, so
    // statuschange still sees a difference to the row's status.
    s.cvorg = m_prevstatus.isEmpty() ? QStringLiteral("IMP") : m_prevstatus;
    s.dgebdatum = dskindext.value(QStringLiteral("gebdatum")).toDate();
    s.cimpstat = cstatus;
    // WebDiva's links keep no name, birth date or contract period.
    s.ckindname.reset();
    s.dportalgebdatum.reset();
    s.dvertragab.reset();
    s.dvertragbis.reset();
}

// True means that the child was changed and written. False stands both for "nothing new" and for a
// failure; m_failed tells them apart.
bool boportalwebkitaimport::statuschange(PortalSetUnit &)
{
    Record &k = oKind.ds;
    const QDate austr = k.value(QStringLiteral("austrdat")).toDate();
    const QString today = appContext().today().toString(kFormat);
    if (m_prevstatus != cstatus) {
        // Only a child with status "+" and substatus "Z" moves on to "B" when the portal reports
        // ZDE. With any other change the child's own status fields stay and only the note grows.
        if (k.value(QStringLiteral("status")).toString().trimmed() == u"+" &&
            k.value(QStringLiteral("substatus")).toString().trimmed() == u"Z" && cstatus == u"ZDE")
            k.set(QStringLiteral("substatus"), Value(QStringLiteral("B")));
        m_statustext = QStringLiteral("mit Status ") + boportalwebkita::getstatusbez(m_prevstatus, austr) +
                       QStringLiteral(" in VelnarDIVA hat im WebDiva den Status ") + cstatusbez + u'.';
        // The new status is stored with the portal data before the note is added, so a failure
        // here leaves the child record unwritten.
        if (portal->setportalsatz({.ctyp = QStringLiteral("I"), .cvorg = cstatus, .nkindnr = nkindnr}) <= 0) {
            m_failed = true;
            return false;
        }
        addnote(k, today + QStringLiteral(" Status KP: ") + cstatusbez);
    } else if (m_prevstatus == u"KUE") {
        // The status is still KUE, so only the date can be news; a missing date or one equal to
        // austrdat changes nothing.
        const QDate end = datefield(QStringLiteral("VER_KUENDIGUNG_ZUM"));
        if (!end.isValid() || end == austr)
            return false;
        // The leaving date itself stays as the facility set it.
        m_statustext = QStringLiteral("mit Status ") + boportalwebkita::getstatusbez(m_prevstatus, austr) +
                       QStringLiteral(" in VelnarDIVA hat im WebDiva das Kündigungsdatum ") +
                       end.toString(kFormat) + u'.';
        addnote(k, today + QStringLiteral(" Kündigungsdatum WebDiva: ") + end.toString(kFormat));
    } else {
        return false;
    }
    // Both branches above only prepare the record; this one write saves the note and the substatus
    // together.
    if (!oKind.write()) {
        m_failed = true;
        return false;
    }
    ++nupdcount;
    return true;
}

// The argument is ignored: m_statustext decides. If statuschange left a text, it also goes to the
// portal messages; if it is empty, only a general sentence and the table of differences are
// logged.
void boportalwebkitaimport::logdifferences(bool)
{
    QString text = m_statustext;
    if (!text.isEmpty())
        portal->setportalmessage(portal->nponr, QStringLiteral("I"), cstatus, nkindnr,
                                 QStringLiteral("Kind ") + text);
    else
        text = QStringLiteral("wurde geändert.");
    addlog(QStringLiteral("<p>Kind <b>") + kindText(dskindext) + QStringLiteral("</b> ") +
           text.toHtmlEscaped() + QStringLiteral("<br>"));
    logdifftable();
    addlog(QStringLiteral("</p>"));
}

// Each comparison reports through the shared member lchange, which is returned at the end, so
// startkindcompare has to come first.
bool boportalwebkitaimport::changedkinddaten(bool checkonly, bool noprotocol)
{
    startkindcompare(checkonly, noprotocol);
    const auto cmp = [this](const QString &label, const char *field, const QString &kind = QString()) {
        comparekindfield(label, field, kind);
    };
    cmp(QStringLiteral("Name"), "name");
    cmp(QStringLiteral("Vorname"), "vorname");
    cmp(QStringLiteral("Geburtsdatum"), "gebdatum");
    cmp(QStringLiteral("Strasse"), "strasse", QStringLiteral("STR"));
    cmp(QStringLiteral("PLZ"), "plz");
    cmp(QStringLiteral("Wohnort"), "wohnort");
    cmp(QStringLiteral("Telefon"), "telefon", QStringLiteral("TEL"));
    cmp(QStringLiteral("Geschlecht"), "geschlecht");
    comparekindconfession();
    cmp(QStringLiteral("Staatsangehörigkeit"), "staatsang");
    cmp(QStringLiteral("Aufnahmedatum"), "aufndat");
    cmp(QStringLiteral("Austrittsdatum"), "austrdat");
    return lchange;
}

} // namespace kita
