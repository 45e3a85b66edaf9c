/*
 * Steers the exchange with LittleBird: it reads the settings, runs import and export inside one
 * log, marks children for transfer and turns the state of sent tickets into readable messages.
 * Marking and sending are separate steps: registerkind and initialregisterkind store a portal set
 * for a child, and a later export through boportallittlebirdexport does the transfer. The stored
 * profile decides whether import and export run at all. Sent exports leave a message with a ticket
 * id, which the refresh methods query until the ticket is reported as finished. Lookups that
 * return an optional distinguish a failed read from an empty result, and a failed read ends the
 * action.
 */
#include "portals/littlebirdportal.h"

#include "children/childbos.h"
#include "data/datareader.h"
#include "portals/connprofile.h"
#include "portals/littlebirdconnector.h"
#include "portals/littlebirdexport.h"
#include "portals/littlebirdimport.h"
#include "portals/portallink.h"
#include "util/appcontext.h"
#include "util/dates.h"
#include "util/messages.h"
#include "util/portalkind.h"
#include "util/prompter.h"
#include "util/strings.h"

namespace kita {

namespace {

// The whole number that follows a key in the ticket's JSON text (all its digits).
int numberAfter(const QString &info, const QString &key)
{
    // A missing key, no digit directly after the key and a number too large for int all give 0,
    // which callers treat as nothing to report. For the text "received":12, the result is 12.
    const qsizetype at = info.indexOf(key);
    if (at < 0)
        return 0;
    qsizetype i = at + key.size();
    QString digits;
    while (i < info.size() && info.at(i).isDigit())
        digits += info.at(i++);
    return digits.toInt();
}

} // namespace

boportallittlebird::boportallittlebird()
{
    verfahren = portalName(PortalKind::LittleBird);
    cverfahrenname = QStringLiteral("LittleBird");
    poid = QStringLiteral("LB");
    cportalpath.clear();
}

// Each instance has a profile of its own: the instance " nord " reads "LITTLEBIRD-NORD", an empty
// one plain "LITTLEBIRD".
void boportallittlebird::initportal()
{
    const QString name = instanz.trimmed().isEmpty()
                             ? QStringLiteral("LITTLEBIRD")
                             : QStringLiteral("LITTLEBIRD-") + instanz.trimmed().toUpper();
    const ConnectionProfile p = ConnectionProfile::read(name);
    lexportonlybasedata = p.field(13) == u"1";
    // Fields 14 and 15 switch something off, unlike field 13. An empty field therefore leaves
    // export and import enabled.
    lexport = p.field(14) != u"1";
    limport = p.field(15) != u"1";
}

bool boportallittlebird::validate()
{
    xwsconnectorlittlebird c;
    return validateconnection(c, verfahren);
}

// Runs the import before the export, in one log. The export does not depend on the result of the
// import, which is reported in the log.
void boportallittlebird::sync(const std::optional<QString> &cmode)
{
    // Without a mode, or with an empty one, the present setting of ldatalog is kept.
    if (cmode && !cmode->isEmpty())
        ldatalog = cmode->contains(QStringLiteral("DATALOG"));
    clogpath = getpath(QStringLiteral("log"));
    if (!validate() || clogpath.isEmpty())
        return;
    startlog();
    if (limport) {
        addlog(QStringLiteral("<h3>Datenimport vom ") + verfahren + QStringLiteral("</h3>"));
        import();
    }
    if (lexport) {
        addlog(QStringLiteral("<h3>Datenexport zum ") + verfahren + QStringLiteral("</h3>"));
        boportallittlebirdexport e(this);
        e.export_(0);
    }
    endlog();
}

// Opens no log of its own; sync has started it before and closes it afterwards.
bool boportallittlebird::import(const QString &)
{
    boportallittlebirdimport i(this);
    return i.import();
}

// The mode is a text searched for key words, so they can be combined, as in "ALL#SEPARAT". False
// means that the connection check failed or export is switched off; true says that the export was
// run, not that every child arrived.
bool boportallittlebird::export_(const QString &cmode)
{
    if (!validate() || !lexport)
        return false;
    startlog();
    addlog((cmode.contains(QStringLiteral("INITIAL")) ? QStringLiteral("<h3>Initialexport zu ")
                                                      : QStringLiteral("<h3>Datenexport zu ")) +
           verfahren + QStringLiteral("</h3>"));
    boportallittlebirdexport e(this);
    // ALL takes precedence over INITIAL when both are present, whereas SEPARAT works alongside
    // either.
    if (cmode.contains(QStringLiteral("ALL")))
        e.lexportall = true;
    else if (cmode.contains(QStringLiteral("INITIAL")))
        e.linitialexport = true;
    e.lseperateexports = cmode.contains(QStringLiteral("SEPARAT"));
    e.export_(0);
    endlog();
    return true;
}

void boportallittlebird::exportkind(qint64 nkindnr, const QString &)
{
    if (!validate() || !lexport)
        return;
    startlog();
    boportallittlebirdexport e(this);
    // Limits the run to this child; the full exports pass 0 here.
    e.export_(nkindnr);
    endlog();
}

// Sends a single child on request, but only if it is already linked. The question comes before
// anything is registered, so a refusal changes nothing.
void boportallittlebird::synckind(qint64 nkindnr, const Record &ds, const Record &dso)
{
    // A link that cannot be read (told by the reader) is no missing one.
    const std::optional<QString> id = getportalidofkind(nkindnr);
    if (!id)
        return;
    if (id->isEmpty()) {
        MsgInfo(QStringLiteral("Zu diesem Kind besteht keine Verknüpfung zu LittleBird!"));
        return;
    }
    const QString name = (ds.value(QStringLiteral("vorname")).toString().trimmed() + u' ' +
                          ds.value(QStringLiteral("name")).toString().trimmed());
    if (!MsgYesNo(QStringLiteral("Möchten Sie das Kind '") + name +
                  QStringLiteral("' jetzt zu LittleBird übertragen?")))
        return;
    // Registration stores a set only if one of the watched fields differs between ds and dso. The
    // export is called in either case.
    registerkind(nkindnr, ds, dso);
    exportkind(nkindnr);
}

// Stores a change set for the child if one of the listed fields differs between the two records.
// False covers a missing child number, no relevant change and a set that could not be stored.
bool boportallittlebird::registerkind(qint64 nkindnr, const Record &ds, const Record &dso)
{
    if (nkindnr <= 0)
        return false;
    // A field missing from this list does not trigger a transfer by itself, so a newly exported
    // child field has to be added here as well.
    if (!ischange(
            ds, dso,
            QStringLiteral("aufndat;austrdat;name;vorname;gebdatum;gebort;strasse;lkz;plz;wohnort;ortsteil;"
                           "telefon;konfess;staatsang;doppstaat;geschlecht;sprache;kindid;wlnotiz")))
        return false;
    PortalSatz s{.ctyp = QStringLiteral("X"),
                 .cvorg = QStringLiteral("AEN"),
                 .nkindnr = nkindnr,
                 .dgebdatum = ds.value(QStringLiteral("gebdatum")).toDate(),
                 .nkindid = ds.value(QStringLiteral("kindid")).toInt()};
    return setportalsatz(s) > 0;
}

// Marks one child for the initial transfer if its status is "+". A child that is already linked is
// taken only with lexportall.
bool boportallittlebird::initialregisterkind(qint64 nkindnr, const Record &ds, bool lexportall)
{
    if (ds.value(QStringLiteral("status")).toString().trimmed() != u"+")
        return false;
    // Unread (told by the reader), the child is not marked as new beside its link.
    const std::optional<QString> id = getportalidofkind(nkindnr);
    if (!id)
        return false;
    const bool linked = !id->isEmpty();
    if (linked && !lexportall)
        return false;
    // The type tells the two cases apart: "X" for a child with a link, "N" for one without.
    PortalSatz s{.ctyp = linked ? QStringLiteral("X") : QStringLiteral("N"),
                 .cvorg = QStringLiteral("AEN"),
                 .nkindnr = nkindnr,
                 .dgebdatum = ds.value(QStringLiteral("gebdatum")).toDate(),
                 .nkindid = ds.value(QStringLiteral("kindid")).toInt()};
    return setportalsatz(s) > 0;
}

// Marks the active children of a period and then offers to send them. False means cancelled or the
// children could not be read; true is also returned when no child was found or the user puts off
// the transfer.
bool boportallittlebird::initbestandsabgleich(bool lselectzeitraum)
{
    if (!MsgConfirmCheck(
            QStringLiteral("Wollen Sie die Daten Ihrer Kinder mit den Erziehungsberechtigten aus "
                           "VelnarDIVA an LittleBird übermitteln?"),
            QStringLiteral("Kinder zu LittleBird übertragen."), QStringLiteral("Initialabgleich")))
        return false;
    const QDate today = appContext().today();
    // The preset period begins with the current Kita year and ends with the one that contains the
    // day 365 days from now, so children of the coming year are included.
    QDate from = getbeginnofkitajahr(today);
    QDate to = getendofkitajahr(today.addDays(365));
    bool exportAll = false, separate = false;
    // The period dialog is a replaceable function and may be unset; then the preset period
    // applies, with both options off.
    if (lselectzeitraum && portalPeriodOptionsDialog()) {
        QList<bool> checked;
        if (!portalPeriodOptionsDialog()(
                from, to,
                QStringLiteral("Wählen Sie den Zeitraum für den die aktiven Kinder übertragen werden "
                               "sollen!"),
                QStringLiteral("Initialabgleich mit LittleBird"),
                {QStringLiteral("Alle aktiven Kinder exportieren"),
                 QStringLiteral("Jedes Kind separat übertragen")},
                checked))
            return false;
        // The positions follow the order of the two option texts above. value() gives false for a
        // position the list does not have.
        exportAll = checked.value(0);
        separate = checked.value(1);
    }
    // The rows are read before the status display opens, so leaving on a failed read does not
    // leave it open.
    QueryResult r;
    // Told by the reader: the active children are not none.
    if (activeChildrenInPeriod(from, to, r) == ReadOutcome::Failed)
        return false;
    prompter().statusOpen(QStringLiteral("Kinddaten exportieren"),
                          QStringLiteral("Daten werden aufbereitet"));
    int count = 0;
    for (int i = 0; i < r.size(); ++i) {
        bokind kind;
        const qint64 nr = r.value(i, QStringLiteral("kindnr")).toInt();
        // The child is read in full because initialregisterkind needs its status, birth date and
        // kindid. Children that are unreadable or not registered do not count.
        if (!kind.read(Value(nr)) || !initialregisterkind(nr, kind.ds, exportAll))
            continue;
        ++count;
        prompter().statusText(QString::number(count) + QStringLiteral(" Kinder vorbereitet (Kind: ") +
                              cwc(r.value(i, QStringLiteral("name")).toString().trimmed(),
                                  r.value(i, QStringLiteral("vorname")).toString().trimmed()) +
                              u')');
    }
    prompter().statusClose();
    if (count == 0) {
        MsgInfo(QStringLiteral("Es konnten keine aktiven Kinder ermittelt und ausgegeben werden!"));
        return true;
    }
    // The sets are already stored at this point, so a No only skips the transfer.
    if (MsgYesNo(QString::number(count) +
                 QStringLiteral(
                     " Kinder für den Initialexport zu LittleBird vorbereitet.\n\nSollen die Daten jetzt "
                     "übertragen werden?")))
        export_((exportAll ? QStringLiteral("ALL") : QStringLiteral("INITIAL")) +
                (separate ? QStringLiteral("#SEPARAT") : QString()));
    return true;
}

void boportallittlebird::sendinitialabgleich()
{
    if (ninitialkinder <= 0) {
        MsgInfo(QStringLiteral("Es konnten keine aktiven Kinder für den Initialexport ermittelt werden!"));
        return;
    }
    if (MsgYesNo(QString::number(ninitialkinder) + QStringLiteral(" Kinder für den Initialexport zu ") +
                 verfahren + QStringLiteral(" vorbereitet.\n\nSollen die Daten jetzt übertragen werden?")))
        export_(QStringLiteral("INITIAL"));
}

QString boportallittlebird::getticketinfo(const QString &cTicketId)
{
    xwsconnectorlittlebird c;
    return c.getsendticket(cTicketId);
}

// Builds the user's message by searching the ticket's JSON text for exact pieces, so spaces after
// a colon would prevent a match. An empty result means the state is unknown, and
// refreshticketmessage then leaves its message as it is.
QString boportallittlebird::transformticketinfo(const QString &cInfo)
{
    if (cInfo.isEmpty())
        return QString();
    if (cInfo.contains(QStringLiteral("\"status\":\"new\"")) ||
        cInfo.contains(QStringLiteral("\"status\":\"active\"")))
        return QStringLiteral("Verarbeitung in LittleBird läuft");
    if (!cInfo.contains(QStringLiteral("\"status\":\"finished\"")))
        return QString();
    QString t = QStringLiteral("Verarbeitung in LittleBird");
    if (cInfo.contains(QStringLiteral("\"import successful\"")))
        t += QStringLiteral(" erfolgreich");
    // refreshticketmessage recognises a finished ticket by this very word, so changing it here
    // would keep tickets open there.
    t += QStringLiteral(" abgeschlossen");
    const QString fkey = QStringLiteral("\"finishDate\":\"");
    const qsizetype f = cInfo.indexOf(fkey);
    if (f >= 0) {
        // The first 19 characters hold date and time to the second, as in "2024-08-01T12:30:45";
        // fractions or a zone after them are cut off. A date that cannot be read is simply left
        // out.
        const QDateTime at =
            QDateTime::fromString(cInfo.mid(f + fkey.size(), 19), QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
        if (at.isValid())
            t += QStringLiteral(" am ") + at.toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral(" um ") +
                 at.toString(QStringLiteral("HH:mm"));
    }
    // One and several records need different German wording; 0 adds no line.
    const int received = numberAfter(cInfo, QStringLiteral("\"received\":"));
    if (received == 1)
        t += QStringLiteral("\n Ein Datensatz wurde nach LittleBird übertragen");
    else if (received > 1)
        t += u'\n' + QString::number(received) +
             QStringLiteral(" Datensätze wurden nach LittleBird übertragen");
    const int imported = numberAfter(cInfo, QStringLiteral("\"imported\":"));
    if (imported == 1)
        t += QStringLiteral("\n Ein Datensatz wurde in LittleBird importiert");
    else if (imported > 1)
        t +=
            u'\n' + QString::number(imported) + QStringLiteral(" Datensätze wurden in LittleBird importiert");
    const QString akey = QStringLiteral("\"additionalInfo\":\"");
    const qsizetype a = cInfo.indexOf(akey);
    if (a >= 0) {
        const qsizetype start = a + akey.size();
        const qsizetype end = cInfo.indexOf(u'"', start);
        const QString info = end < 0 ? QString() : cInfo.mid(start, end - start);
        // The plain success text is dropped here because it already appears as "erfolgreich"
        // above.
        if (!info.isEmpty() && info != u"import successful")
            t += QStringLiteral("\n(") + info + u')';
    }
    return t;
}

// Handles only messages of type EXL, whose text field holds the ticket id. The result is true only
// when the ticket is finished and the message was written, so a ticket still being processed gets
// its new text but returns false.
bool boportallittlebird::refreshticketmessage(const Value &pmnr)
{
    boPortalM m;
    if (!m.read(pmnr) || m.ds.value(QStringLiteral("vorgang")).toString().trimmed() != u"EXL")
        return false;
    const QString ticket = m.ds.value(QStringLiteral("text")).toString().trimmed();
    if (ticket.isEmpty() || ticket == xwsconnectorlittlebird::kNoTicket)
        return false;
    const QString info = getticketinfo(ticket);
    const QString text = transformticketinfo(info);
    if (text.isEmpty())
        return false;
    // The readable text comes first, then the raw answer below it, so the details stay available
    // in the message.
    m.ds.set(QStringLiteral("aktion"), Value(text + QStringLiteral("\n\n") + info));
    const bool finished = text.contains(QStringLiteral("abgeschlossen"));
    if (finished)
        m.ds.set(QStringLiteral("erledigt"), Value(true));
    return m.write() && finished;
}

// Queries the ticket of each open export message and returns how many were completed in this run.
// Messages still open are picked up again by the next call.
int boportallittlebird::refreshticketmessages()
{
    QueryResult r;
    std::ignore =
        readDataRows(QStringLiteral("pm"), QStringLiteral("%d\\portalm m"), QStringLiteral("m.pmnr"),
                     QStringLiteral("m.typ = 'L' AND m.vorgang = 'EXL' AND coalesce(m.erledigt, 0) = 0"), {},
                     QStringLiteral("m.pmnr"), r);
    int done = 0;
    for (int i = 0; i < r.size(); ++i)
        if (refreshticketmessage(r.value(i, QStringLiteral("pmnr"))))
            ++done;
    return done;
}

// Links the key to a factory, so each use creates a fresh portal object. It has to run before a
// portal is requested under this name.
void installLittleBirdPortal()
{
    registerPortalClass(QStringLiteral("LITTLEBIRD"), [] { return std::make_unique<boportallittlebird>(); });
}

} // namespace kita
