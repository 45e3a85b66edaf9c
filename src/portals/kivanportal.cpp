/*
 * Turns saves of children and bookings into marks for the next exchange with KIVAN, and runs the
 * exchange itself. registerkind compares the new record with the old one, picks a process code and
 * stores it through markkind; a later sync sends the marks, while status actions and changed
 * leaving dates go out at once. The external id of the child's link steers the choice, since a
 * demand registration and a contract are answered differently. An optional that comes back empty
 * means the read failed, and the code then leaves the child alone instead of treating it as
 * unlinked. initportal has to set the switches before the other methods rely on them.
 */
#include "portals/kivanportal.h"

#include "children/childbos.h"
#include "data/connection.h"
#include "data/datareader.h"
#include "portals/connprofile.h"
#include "portals/kivanconnector.h"
#include "portals/kivanexport.h"
#include "portals/kivanimport.h"
#include "util/appcontext.h"
#include "util/dates.h"
#include "util/messages.h"
#include "util/portalkind.h"
#include "util/prompter.h"
#include "util/strings.h"

namespace kita {

namespace {

// A field the record lacks reads as empty text, so records with fewer columns can be compared
// without a check at the caller.
QString textOf(const Record &r, const char *field)
{
    const QString f = QString::fromLatin1(field);
    return r.has(f) ? r.value(f).toString().trimmed() : QString();
}
// A missing field gives an invalid date. Two invalid dates compare equal, so a leaving date absent
// on both sides counts as unchanged in registerkind.
QDate dateOf(const Record &r, const char *field)
{
    const QString f = QString::fromLatin1(field);
    return r.has(f) ? r.value(f).toDate() : QDate();
}

} // namespace

boportalkivan::boportalkivan()
{
    verfahren = portalName(PortalKind::Kivan);
    cverfahrenname = QStringLiteral("KIVAN");
    poid = QStringLiteral("KV");
    lsetextidasportalid = true;
}

void boportalkivan::initportal()
{
    // The instance selects its own connection profile: an instance "nord" reads "KIVAN-NORD", a
    // blank one plain "KIVAN".
    const QString name = instanz.trimmed().isEmpty() ? QStringLiteral("KIVAN")
                                                     : QStringLiteral("KIVAN-") + instanz.trimmed().toUpper();
    const ConnectionProfile p = ConnectionProfile::read(name);
    lincludehort = p.field(6) == u"1";
    lwochenstunden = p.field(10) == u"1";
    lexportonlybasedata = p.field(13) == u"1";
    // These two switches are stored the other way round: "1" turns the direction off, so an empty
    // or other value leaves export and import enabled.
    lexport = p.field(14) != u"1";
    limport = p.field(15) != u"1";
    cconnector = QStringLiteral("WS");
    lexportonlyportalkinder = true;
}

void boportalkivan::sync(const std::optional<QString> &cmode)
{
    if (cmode && !cmode->isEmpty())
        boportalbase::sync(cmode);
    // The log opened here has to be closed by endlog, so both directions write into one log. The
    // export's result is not evaluated, which means the import still runs after a failed export.
    startlog();
    if (lexport)
        export_(QStringLiteral("AEN"));
    if (limport)
        import();
    if (!lexport && !limport)
        addlog(QStringLiteral(
            "Für die Schnittstelle ist weder der Datenimport noch der Eport aktiviert.<br />Es "
            "wurden keine Daten ausgetauscht!"));
    endlog();
}

bool boportalkivan::export_(const QString &cmode)
{
    // Told to the user, in contrast to exportkind, which returns silently because it also runs in
    // the course of a save.
    if (!lexport) {
        MsgInfo(QStringLiteral("Der Datenexport zu KIVAN ist nicht aktiviert!"));
        return false;
    }
    boportalkivanexport e(this);
    return e.export_(cmode);
}

bool boportalkivan::import(const QString &)
{
    if (!limport) {
        MsgInfo(QStringLiteral("Der Datenimport aus KIVAN ist nicht aktiviert!"));
        return false;
    }
    boportalkivanimport i(this);
    return i.import();
}

void boportalkivan::exportkind(qint64 nkindnr, const QString &cmode)
{
    // Child numbers start above zero; a record without a number yet has nothing to send.
    if (!lexport || nkindnr <= 0)
        return;
    startlog();
    boportalkivanexport e(this);
    // A blank code falls back to "AEN", the general change.
    e.exportsinglekind(nkindnr, cmode.trimmed().isEmpty() ? QStringLiteral("AEN") : cmode.trimmed());
    endlog();
}

// Decides which code survives when a child already waits with one. A general change or
// waiting-list code does not displace a more specific one: new "AEN" over old "VER" stays "VER",
// whereas new "KUE" over old "VER" becomes "KUE".
QString boportalkivan::setvorgang(const QString &cvorgnew, const QString &cvorgold)
{
    static const QStringList pending{QStringLiteral("KUE"), QStringLiteral("VER"), QStringLiteral("ZUS"),
                                     QStringLiteral("ZDE"), QStringLiteral("ABS")};
    if ((cvorgnew == u"AEN" || cvorgnew == u"WAL") && pending.contains(cvorgold))
        return cvorgold;
    return cvorgnew;
}

// The leaving date matters for "KUE" alone: " kue" with 31 July 2024 gives "KÜNDIGUNG zum
// 31.07.2024", without a valid date just "KÜNDIGUNG". Codes not listed, the empty one included,
// fall through to the text for a contract change.
QString boportalkivan::getstatusbez(const QString &ccode, const QDate &dleaving)
{
    const QString c = ccode.trimmed().toUpper();
    if (c == u"KUE")
        return dleaving.isValid()
                   ? QStringLiteral("KÜNDIGUNG zum ") + dleaving.toString(QStringLiteral("dd.MM.yyyy"))
                   : QStringLiteral("KÜNDIGUNG");
    if (c == u"ABS")
        return QStringLiteral("ABSAGE");
    if (c == u"VER")
        return QStringLiteral("NEUVERTRAG");
    if (c == u"ZUS")
        return QStringLiteral("ZUSAGE");
    if (c == u"ZDE")
        return QStringLiteral("ZUSAGEDURCHELTERN");
    if (c == u"VRM")
        return QStringLiteral("VORMERKUNG");
    if (c == u"WAL")
        return QStringLiteral("WARTELISTE");
    return QStringLiteral("VERTRAGSÄNDERUNG");
}

// Stores the mark that a later export picks up. The id and birth date come from the record handed
// in, not from a fresh read; a record without "kindid" is marked with 0. True needs a positive row
// number from setportalsatz.
bool boportalkivan::markkind(qint64 nkindnr, const Record &ds, const QString &ccode)
{
    PortalSatz s{.ctyp = QStringLiteral("X"),
                 .cvorg = ccode,
                 .nkindnr = nkindnr,
                 .dgebdatum = dateOf(ds, "gebdatum"),
                 .nkindid =
                     ds.has(QStringLiteral("kindid")) ? ds.value(QStringLiteral("kindid")).toInt() : 0};
    return setportalsatz(s) > 0;
}

bool boportalkivan::registerkind(qint64 nkindnr, const Record &ds, const Record &dso)
{
    if (nkindnr <= 0)
        return false;
    // A link that cannot be read (told by the reader) marks nothing: its pending code is not
    // known, and a change marked over it could send a new child as a change.
    const std::optional<QString> read = getextidofkind(nkindnr);
    // Failed read and missing link end alike here: a child without a KIVAN number is not reported
    // through this method but through synckind or initialregisterkind.
    if (!read || read->isEmpty())
        return false;
    const QString number = *read;
    // Only a code still waiting for the next exchange carries on; once sent, a new
    // contract or a commitment is not sent as such a second time.
    const std::optional<bool> marked = ismarkedtoexport(nkindnr);
    if (!marked)
        return false;
    // An unmarked child yields an empty code, which becomes "AEN" below. An empty optional, by
    // contrast, is a failed read and ends the method.
    std::optional<QString> pending = *marked ? getvorgangstatus(nkindnr) : QString();
    if (!pending)
        return false;
    QString code = *pending;
    if (code.isEmpty() || code == u"IMP")
        code = QStringLiteral("AEN");
    // The codes below hang on the transition between old and new record, so both must describe the
    // same child before and after the save.
    const QString status = textOf(ds, "status"), ostatus = textOf(dso, "status");
    bool change = false, atonce = false;
    // A change to a status other than "+" or "A" leaves the change flag unset, and the method ends
    // with false.
    if (status != ostatus) {
        if (status == u"+") {
            code = QStringLiteral("ZUS");
            change = true;
        } else if (status == u"A") {
            code = QStringLiteral("ABS");
            change = true;
        }
        // For a demand registration the answer goes out straight away and the method returns true,
        // even when the user declines the rejection or its transfer fails.
        if (change && isbedarfsmeldung(number)) {
            if (code == u"ABS") {
                // A rejection cannot be taken back in KIVAN: it goes only when the user
                // says so.
                if (MsgYesNo(QStringLiteral("Soll die Absage zur Bedarfsmeldung von ") +
                             cwc(textOf(ds, "vorname"), textOf(ds, "name")) +
                             QStringLiteral(" jetzt an KIVAN übertragen werden?")))
                    sendstatus(nkindnr, code, QStringLiteral("Bedarfsmeldung/Ablehnen"), number);
            } else {
                // The mark comes first, because the export that follows works on marked children.
                markkind(nkindnr, ds, code);
                exportkind(nkindnr, code);
            }
            return true;
        }
        // A contract already exists: its admission goes as a change of that contract, not
        // as a commitment to a demand registration it no longer is.
        if (code == u"ZUS")
            code = QStringLiteral("AEN");
    } else if (status == u"+") {
        // Reached with an unchanged status "+", so what follows concerns an admitted child whose
        // contract moves on.
        const QString sub = textOf(ds, "substatus"), osub = textOf(dso, "substatus");
        const bool leavingChanged = dateOf(ds, "austrdat") != dateOf(dso, "austrdat");
        // Two transitions of a contract have their own message: substatus E to V confirms it, V to
        // K terminates it. When the leaving date changes in the same save, the termination is left
        // to the "KUE" export below, so it is not sent twice.
        if (sub != osub && isvertrag(number)) {
            if (osub == u"E" && sub == u"V")
                sendconfirm(nkindnr, number);
            else if (osub == u"V" && sub == u"K" && !leavingChanged)
                sendkuendigung(nkindnr, number);
        }
        // A new, moved or removed leaving date counts, and it replaces a pending code by "KUE" or
        // "AEN" before setvorgang weighs the two again.
        if (leavingChanged) {
            change = true;
            atonce = true;
            code = sub == u"K" ? QStringLiteral("KUE") : QStringLiteral("AEN");
        } else {
            // Fields outside this list can change without causing an export. A column added to the
            // exported data has to be added here as well, or its edits go unnoticed.
            QString fields =
                QStringLiteral("aufndat;name;vorname;gebdatum;strasse;lkz;plz;wohnort;ortsteil;kindid");
            if (!lexportonlybasedata)
                fields += QStringLiteral(";gebort;telefon");
            // The pending code is kept in this branch: a child still waiting with "VER" whose
            // street changes is marked "VER" again.
            change = ischange(ds, dso, fields);
        }
    }
    // Without lincludehort the child passes only if the booking query answers None; a failed query
    // therefore blocks the mark too. With lincludehort the query is not run.
    if (change && (lincludehort || schoolChildBookings(nkindnr) == ReadOutcome::None)) {
        markkind(nkindnr, ds, code);
        // Unread (told by the reader), the mark waits for the next exchange.
        if (atonce)
            if (const std::optional<QString> marked = getvorgangstatus(nkindnr))
                exportkind(nkindnr, setvorgang(code, *marked));
        return true;
    }
    // Also reached when bookings of a school child kept the change back, so false does not prove
    // that the records are equal.
    return false;
}

// Marks the child for a booking change. True comes back on each path, so the result says nothing
// about whether a mark was set.
bool boportalkivan::registerbuchung(qint64 nkindnr, const Record &ds, const Record &dso)
{
    if (nkindnr <= 0)
        return true;
    const QDate bis = dateOf(ds, "belbis");
    // A booking ending today or earlier is skipped, one ending tomorrow goes on. An open end is an
    // invalid date and passes.
    if (bis.isValid() && bis <= appContext().today())
        return true;
    QString fields = QStringLiteral("belvon;belbis;buzeitkat");
    if (!lexportonlybasedata)
        fields += QStringLiteral(";mittagvpfl;migration;behindert;krippenk;schulkind");
    if (!ischange(ds, dso, fields))
        return true;
    // The database query comes last, after the checks that need just the two records.
    if (!lincludehort && schoolChildBookings(nkindnr) != ReadOutcome::None)
        return true;
    // The row carries the booking number beside the child number; a booking without "idnr" gets 0.
    PortalSatz s{.ctyp = QStringLiteral("X"),
                 .cvorg = QStringLiteral("AEN"),
                 .nkindnr = nkindnr,
                 .nbunr = ds.has(QStringLiteral("idnr")) ? ds.value(QStringLiteral("idnr")).toInt() : 0};
    setportalsatz(s);
    return true;
}

// The sync the user asks for on one child. A linked contract is checked for changes, a demand
// registration is left untouched, and an unlinked child is offered as new after a question.
void boportalkivan::synckind(qint64 nkindnr, const Record &ds, const Record &dso)
{
    // A link that cannot be read (told by the reader) is no missing one: the child is not
    // offered as new, which would send it to KIVAN a second time.
    const std::optional<QString> read = getextidofkind(nkindnr);
    if (!read)
        return;
    const QString number = *read;
    if (!number.isEmpty()) {
        if (isbedarfsmeldung(number))
            return;
        if (registerkind(nkindnr, ds, dso))
            exportkind(nkindnr, QStringLiteral("AEN"));
        else
            MsgInfo(QStringLiteral("Keine Änderung zur Übertragung an KIVAN gefunden!"));
        return;
    }
    // Children that are not admitted are passed over without a message.
    if (textOf(ds, "status") != u"+")
        return;
    if (!MsgYesNo(QStringLiteral("Möchten Sie das Kind '") + cwc(textOf(ds, "vorname"), textOf(ds, "name")) +
                  QStringLiteral("' jetzt zu KIVAN übertragen?")))
        return;
    markkind(nkindnr, ds, QStringLiteral("NEW"));
    exportkind(nkindnr, QStringLiteral("NEW"));
}

// Marks one child for the initial export. It must be admitted, have no KIVAN link yet and pass the
// school-child filter; the last parameter has no influence here.
bool boportalkivan::initialregisterkind(qint64 nkindnr, const Record &ds, bool)
{
    if (nkindnr <= 0 || textOf(ds, "status") != u"+")
        return false;
    // Unread (told by the reader), the child is not marked as new beside its link.
    const std::optional<QString> number = getextidofkind(nkindnr);
    if (!number || !number->isEmpty())
        return false;
    if (!lincludehort && schoolChildBookings(nkindnr) != ReadOutcome::None)
        return false;
    if (!markkind(nkindnr, ds, QStringLiteral("NEW")))
        return false;
    setportalmessage(nponr, QStringLiteral("N"), QStringLiteral("INI"), nkindnr,
                     QStringLiteral("Initialexport"));
    return true;
}

// False means the user backed out or a read failed; a run that finds no child to mark still
// returns true.
bool boportalkivan::initbestandsabgleich(bool lselectzeitraum)
{
    if (!MsgConfirmCheck(
            QStringLiteral("Wollen Sie die Daten Ihrer Kinder mit den Erziehungsberechtigten aus "
                           "VelnarDIVA an Kivan übermitteln?"),
            QStringLiteral("Kinder zu Kivan übertragen."), QStringLiteral("Initialabgleich")))
        return false;
    const QDate today = appContext().today();
    // The preset period runs from the start of the current Kita year to the end of the one that
    // holds the day 365 days ahead, so children starting next year are included.
    QDate from = getbeginnofkitajahr(today);
    QDate to = getendofkitajahr(today.addDays(365));
    // The period dialog is optional: with none installed the preset period is used unasked.
    if (lselectzeitraum && portalPeriodDialog() &&
        !portalPeriodDialog()(
            from, to,
            QStringLiteral("Wählen Sie den Zeitraum für den die aktiven Kinder übertragen werden "
                           "sollen!"),
            QStringLiteral("Initialabgleich mit Kivan")))
        return false;
    QueryResult r;
    // Told by the reader: the active children are not none.
    if (activeChildrenInPeriod(from, to, r) == ReadOutcome::Failed)
        return false;
    // Three outcomes are kept apart: no set at all means no restriction by area, an empty set
    // means nobody qualifies, and a failed read stops the run.
    std::optional<QSet<qint64>> inArea;
    // Told by the reader: the area's bookings are not nobody booked there.
    if (childrenBookedInActiveArea(from, to, inArea) == ReadOutcome::Failed)
        return false;
    prompter().statusOpen(QStringLiteral("Kinddaten exportieren"),
                          QStringLiteral("Daten werden aufbereitet"));
    int count = 0;
    for (int i = 0; i < r.size(); ++i) {
        bokind kind;
        const qint64 nr = r.value(i, QStringLiteral("kindnr")).toInt();
        // The order saves work: the area test needs no database access, the child is loaded next,
        // and initialregisterkind sets the mark last. The counter therefore holds the children
        // marked, not those found.
        if ((inArea && !inArea->contains(nr)) || !kind.read(Value(nr)) || !initialregisterkind(nr, kind.ds))
            continue;
        ++count;
        prompter().statusText(QString::number(count) + QStringLiteral(" Kinder vorbereitet (Kind: ") +
                              cwc(r.value(i, QStringLiteral("name")).toString().trimmed(),
                                  r.value(i, QStringLiteral("vorname")).toString().trimmed()) +
                              u')');
    }
    prompter().statusClose();
    ninitialkinder = count;
    if (count == 0) {
        MsgInfo(QStringLiteral("Es konnten keine aktiven Kinder ermittelt und ausgegeben werden!"));
        return true;
    }
    // Answering no leaves the marks in place; this method does not take them back.
    if (MsgYesNo(
            QString::number(count) +
            QStringLiteral(" Kinder für den Initialexport zu Kivan vorbereitet.\n\nSollen die Daten jetzt "
                           "übertragen werden?"))) {
        startlog();
        export_(QStringLiteral("NEW"));
        endlog();
    }
    return true;
}

// Shared by confirmation and termination, which differ in the action word and the failure text. A
// new connector is built per call, so status and error fields belong to this request.
bool boportalkivan::confirmaction(qint64, const QString &cportalid, const QString &action,
                                  const QString &failure)
{
    xwsconnectorkivan c;
    c.cdestpath = getpath();
    c.cconfirmaction = action;
    if (c.sendconfirm(cportalid))
        return true;
    // Status 0 with no answer text means there was no reply from KIVAN, and a second message box
    // would repeat the connector's own.
    if (!c.cmsg.isEmpty() && c.nstatuscode == 0 && c.cnachricht.isEmpty())
        return false; // the connector has said why it could not connect
    // The connector's error text has priority; otherwise the raw answer is cut to 500 characters
    // to fit a message box.
    MsgInfo(failure + QStringLiteral("\n\nRückmeldung von KIVAN:\n") +
            (c.cerrorstr.isEmpty() ? c.cnachricht.left(500) : c.cerrorstr));
    return false;
}

bool boportalkivan::sendconfirm(qint64 nkindnr, const QString &cportalid)
{
    return confirmaction(nkindnr, cportalid, QStringLiteral("unterschreiben"),
                         QStringLiteral("Übertragung fehlgeschlagen!"));
}

bool boportalkivan::sendkuendigung(qint64 nkindnr, const QString &cportalid)
{
    return confirmaction(nkindnr, cportalid, QStringLiteral("kuendigen"),
                         QStringLiteral("Übertragung der Kündigung fehlgeschlagen!"));
}

// Records nothing unless KIVAN accepted the request. Just "ABS" leaves a trace, as an "A" row with
// a message attached; the message needs the row's number and is dropped if storing failed.
bool boportalkivan::sendstatus(qint64 nkindnr, const QString &ccode, const QString &croute,
                               const QString &cportalid)
{
    xwsconnectorkivan c;
    c.cdestpath = getpath();
    if (!c.sendstatus(croute, cportalid))
        return false;
    if (ccode == u"ABS") {
        const qint64 ponr =
            setportalsatz({.ctyp = QStringLiteral("A"), .cvorg = QStringLiteral("ABS"), .nkindnr = nkindnr});
        if (ponr > 0)
            setportalmessage(ponr, QStringLiteral("E"), QStringLiteral("ABS"), nkindnr,
                             QStringLiteral("Absage zu Bedarfsmeldung übertragen."));
    }
    return true;
}

bool boportalkivan::getstatus(const QString &croute, const QString &cportalid)
{
    xwsconnectorkivan c;
    c.cdestpath = getpath();
    return c.getstatus(croute, cportalid);
}

// Hands over a factory rather than an object, so each use gets a portal object with its own
// switches.
void installKivanPortal()
{
    registerPortalClass(QStringLiteral("KIVAN"), [] { return std::make_unique<boportalkivan>(); });
}

} // namespace kita
