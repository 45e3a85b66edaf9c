/*
 * Connects the child records with the DivaPlaner portal in two stages: changes are first marked as
 * portal entries with a status code, and an exchange run later sends them and fetches the portal's
 * data. registerkind, registerbuchung and initialregisterkind do the marking, with the code worked
 * out from the child's status and the last known exchange. sync, exportkind and
 * sendinitialabgleich check the connection and the log folder, open the log and hand over to the
 * export and import classes. The switches set by initportal steer both stages, so it has to run
 * before them.
 */
#include "portals/divaplaner.h"

#include "children/childbos.h"
#include "data/datareader.h"
#include "portals/connprofile.h"
#include "portals/divaplanerexport.h"
#include "portals/divaplanerimport.h"
#include "portals/divaplanerws.h"
#include "portals/portalsettings.h"
#include "portals/portalsftp.h"
#include "util/appcontext.h"
#include "util/dates.h"
#include "util/messages.h"
#include "util/portalkind.h"
#include "util/prompter.h"
#include "util/strings.h"

#include <QSet>
#include <optional>

namespace kita {

namespace {

QString trimmed(const Record &ds, const char *field)
{
    return ds.value(QString::fromLatin1(field)).toString().trimmed();
}

bool isWaiting(const QString &status)
{
    // Exactly one digit from 1 to 9: "3" is waiting, "0" and "12" are not.
    return status.size() == 1 && status.at(0) >= u'1' && status.at(0) <= u'9';
}

} // namespace

boPortalDivaPlaner::boPortalDivaPlaner()
{
    verfahren = portalName(PortalKind::DivaPlaner);
    cverfahrenname = QStringLiteral("DivaPlaner");
    poid = QStringLiteral("KP");
    // DivaPlaner's child id is the link's portal id as well.
    lsetextidasportalid = true;
}

QString boPortalDivaPlaner::settingsSection() const
{
    // The name decides where the settings live: instance " nord " gives the profile
    // "KITAPLANER-NORD", no instance the section "Portal" of the system ini.
    return instanz.trimmed().isEmpty() ? QStringLiteral("Portal")
                                       : QStringLiteral("KITAPLANER-") + instanz.trimmed().toUpper();
}

void boPortalDivaPlaner::initportal()
{
    const QString section = settingsSection();
    if (section != u"Portal") {
        const ConnectionProfile p = ConnectionProfile::read(section);
        // A profile that does not exist reads as empty fields, which gives SFTP with export and
        // import on. Fields 14 and 15 work the other way round from the rest: "1" there switches a
        // direction off.
        lincludehort = p.field(6) == u"1";
        cconnector = p.field(7) == u"2" ? QStringLiteral("WS") : QStringLiteral("SFTP");
        lwochenstunden = p.field(10) == u"1";
        lexportonlybasedata = p.field(13) == u"1";
        lexport = p.field(14) != u"1";
        limport = p.field(15) != u"1";
    } else {
        // This branch leaves lexportonlybasedata, lexport and limport as they were.
        const IniProfile &sys = appContext().ini(IniScope::System);
        const PortalSettingDefs &d = portalSettingDefs();
        lincludehort = portalOn(d.hort, sys);
        cconnector = portalText(d.schnittstelle, sys) == u"2" ? QStringLiteral("WS") : QStringLiteral("SFTP");
        lwochenstunden = csubversion == u"VESK" || portalOn(d.wochenstunden, sys);
    }
    lexportonlyportalkinder = true;
}

// ---------------------------------------------------------------- status codes

QString boPortalDivaPlaner::getstatusbez(const QString &cstatus, const QDate &austritt)
{
    const QString s = cstatus.trimmed();
    if (s == u"VRM")
        return QStringLiteral("VORMERKUNG");
    if (s == u"WAL")
        return QStringLiteral("WARTELISTE");
    if (s == u"ZUS")
        return QStringLiteral("ZUSAGE");
    if (s == u"ZDE")
        return QStringLiteral("ZUSAGEDURCHELTERN");
    if (s == u"VER")
        return QStringLiteral("NEUVERTRAG");
    if (s == u"KUE")
        return austritt.isValid()
                   ? QStringLiteral("KÜNDIGUNG zum ") + austritt.toString(QStringLiteral("dd.MM.yyyy"))
                   : QStringLiteral("KÜNDIGUNG");
    if (s == u"ABS")
        return QStringLiteral("ABSAGE");
    // Reached by "AEN" and by every code not listed above, an empty one included.
    return QStringLiteral("VERTRAGSÄNDERUNG");
}

// Turns the child's own status into a code and falls back to base where the status says nothing
// definite. With status "+" and substatus "V", base "AEN" stays "AEN" and base "WAL" becomes
// "VER". A contract date counts as "V" only while the substatus is empty.
QString boPortalDivaPlaner::getkindstatus(const QString &base, const Record &ds)
{
    const QString status = trimmed(ds, "status");
    if (status == u"A")
        return QStringLiteral("ABS");
    if (isWaiting(status))
        return QStringLiteral("WAL");
    if (status != u"+")
        return base;
    const QString sub = trimmed(ds, "substatus");
    if (sub == u"V" || (sub.isEmpty() && ds.value(QStringLiteral("aufnvdat")).toDate().isValid()))
        return base == u"AEN" ? QStringLiteral("AEN") : QStringLiteral("VER");
    if (sub == u"Z")
        return QStringLiteral("ZUS");
    if (sub == u"B")
        return QStringLiteral("ZDE");
    return base;
}

bool boPortalDivaPlaner::statuschanged(const Record &ds, const Record &dso)
{
    if (trimmed(ds, "status") != trimmed(dso, "status") ||
        trimmed(ds, "substatus") != trimmed(dso, "substatus"))
        return true;
    // A date counts only when it is newly set; clearing one or moving it to another day is no
    // status change.
    for (const char *f : {"aufnvdat", "aufnvrueck"}) {
        const QString name = QString::fromLatin1(f);
        if (!dso.value(name).toDate().isValid() && ds.value(name).toDate().isValid())
            return true;
    }
    return false;
}

QString boPortalDivaPlaner::setvorgang(const QString &cvorgnew, const QString &cvorgold)
{
    static const QStringList weak{QStringLiteral("AEN"), QStringLiteral("VRM"), QStringLiteral("WAL")};
    static const QStringList strong{QStringLiteral("KUE"), QStringLiteral("VER"), QStringLiteral("ZUS"),
                                    QStringLiteral("ZDE"), QStringLiteral("ABS")};
    // A weak code does not push out a strong one: new "AEN" over old "ZUS" keeps "ZUS", while new
    // "ABS" over "ZUS" gives "ABS".
    if (weak.contains(cvorgnew.trimmed()) && strong.contains(cvorgold.trimmed()))
        return cvorgold.trimmed();
    return cvorgnew.trimmed();
}

QString boPortalDivaPlaner::getexportstatus(const QString &cexpstatus, const QString &clastimportstatus)
{
    // Without a child status and leaving date, only the pending code and the last import decide.
    return getexportstatus(cexpstatus, clastimportstatus, QString(), QDate());
}

QString boPortalDivaPlaner::getexportstatus(const QString &pending, const QString &lastImport,
                                            const QString &kindStatus, const QDate &austritt) const
{
    const QString status = kindStatus.trimmed();
    // The child's present status goes before the history: a refusal, or a leaving date before
    // today, overrides the pending and the imported code. A child leaving today has not left yet.
    if (status == u"A")
        return QStringLiteral("ABS");
    if (status == u"+" && austritt.isValid() && austritt < appContext().today())
        return QStringLiteral("KUE");
    const QString imp = lastImport.trimmed();
    const QString exp = pending.trimmed();
    if (imp.isEmpty())
        return exp;
    // Once the portal has reported a contract, an amendment or a notice, whatever follows is sent
    // as an amendment.
    if (imp == u"VER" || imp == u"AEN" || imp == u"KUE")
        return QStringLiteral("AEN");
    // A promise received from the portal is not taken back by a weaker pending code: imported
    // "ZUS" with pending "WAL" gives "ZUS", with pending "VER" it gives "VER".
    if ((imp == u"ZUS" || imp == u"ZDE") && (exp == u"ABS" || exp == u"WAL" || exp == u"VRM"))
        return imp;
    return exp;
}

// ---------------------------------------------------------------- marking

bool boPortalDivaPlaner::registerkind(qint64 nkindnr, const Record &ds, const Record &dso)
{
    if (nkindnr <= 0)
        return false;
    // A link that cannot be read (told by the reader) marks nothing: its codes are not known.
    if (lexportonlyportalkinder) {
        const std::optional<QString> id = getportalidofkind(nkindnr);
        if (!id || id->isEmpty())
            return false;
    }
    // Three states: unset means the code could not be read and stops the marking, empty means
    // there is none yet and becomes "VRM", and other text is the starting code for getkindstatus.
    std::optional<QString> base;
    if (statuschanged(ds, dso)) {
        // A status change starts from what the portal last reported, other changes from the code
        // of the current process. After an imported "VER" the contract exists there, so the base
        // becomes "AEN", and getkindstatus keeps it for a child with status "+" and substatus "V".
        base = getlastimportstatus(nkindnr);
        if (base == u"VER")
            base = QStringLiteral("AEN");
    } else {
        QString fields =
            QStringLiteral("aufndat;austrdat;name;vorname;gebdatum;strasse;lkz;plz;wohnort;ortsteil;kindid");
        // The contract dates, place of birth and telephone lead to a marking only when more than
        // the base data is exported.
        if (!lexportonlybasedata)
            fields += QStringLiteral(";aufnvdat;aufnvrueck;gebort;telefon");
        if (!ischange(ds, dso, fields))
            return false;
        base = getvorgangstatus(nkindnr);
    }
    if (!base)
        return false;
    if (base->isEmpty())
        base = QStringLiteral("VRM");
    const QString code = getkindstatus(*base, ds);
    // Anything but a definite "none" stops the marking, so a failed read of the bookings does too.
    if (!lincludehort && schoolChildBookings(nkindnr) != ReadOutcome::None)
        return false;
    return setportalsatz({.ctyp = QStringLiteral("X"),
                          .cvorg = code,
                          .nkindnr = nkindnr,
                          .dgebdatum = ds.value(QStringLiteral("gebdatum")).toDate(),
                          .nkindid = ds.value(QStringLiteral("kindid")).toInt()}) > 0;
}

bool boPortalDivaPlaner::registerbuchung(qint64 nkindnr, const Record &ds, const Record &dso)
{
    const QDate bis = ds.value(QStringLiteral("belbis")).toDate();
    // A booking that ends today or earlier is not reported; one without an end date goes on to the
    // comparison.
    if (nkindnr <= 0 || (bis.isValid() && bis <= appContext().today()))
        return false;
    QString fields = QStringLiteral("belvon;belbis;buzeitkat");
    if (!lexportonlybasedata)
        fields += QStringLiteral(";mittagvpfl");
    if (!ischange(ds, dso, fields))
        return false;
    // Unread (told by the reader), nothing is marked.
    const std::optional<QString> pending = getvorgangstatus(nkindnr);
    // A booking has no code of its own: it marks the child again under the code of the current
    // process, and without such a code there is nothing to mark.
    if (!pending || pending->isEmpty())
        return false;
    // The link is required here whatever lexportonlyportalkinder says, unlike in registerkind.
    const std::optional<QString> id = getportalidofkind(nkindnr);
    if (!id || id->isEmpty())
        return false;
    if (!lincludehort && schoolChildBookings(nkindnr) != ReadOutcome::None)
        return false;
    return setportalsatz({.ctyp = QStringLiteral("X"), .cvorg = *pending, .nkindnr = nkindnr}) > 0;
}

bool boPortalDivaPlaner::initialregisterkind(qint64 nkindnr, const Record &ds, bool lexportall)
{
    const QString status = trimmed(ds, "status");
    const QString sub = trimmed(ds, "substatus");
    const QDate today = appContext().today();
    QString code;
    if (status == u"+") {
        const QDate aufn = ds.value(QStringLiteral("aufndat")).toDate();
        // An admission date that has been reached counts like a contract and is tested before the
        // substatus: "+" with "Z" admitted yesterday gives "VER", not "ZUS". A leaving date, even
        // one in the future, turns that into "KUE".
        if (sub == u"V" || ds.value(QStringLiteral("aufnvdat")).toDate().isValid() ||
            (aufn.isValid() && aufn <= today))
            code = ds.value(QStringLiteral("austrdat")).toDate().isValid() ? QStringLiteral("KUE")
                                                                           : QStringLiteral("VER");
        else if (sub == u"Z")
            code = QStringLiteral("ZUS");
        else if (sub == u"B")
            code = QStringLiteral("ZDE");
        else
            code = QStringLiteral("VRM");
    } else if (isWaiting(status)) {
        code = QStringLiteral("WAL");
    }
    // Other statuses, such as "A", leave the code empty, and the child is not marked.
    if (code.isEmpty() || nkindnr <= 0 ||
        (!lincludehort && schoolChildBookings(nkindnr) != ReadOutcome::None))
        return false;
    // Unread (told by the reader), the child is not marked as new beside its link.
    const std::optional<QString> id = getportalidofkind(nkindnr);
    if (!id)
        return false;
    const bool linked = !id->isEmpty();
    // A child already linked counts as handled without a new entry; the caller includes it in its
    // number of prepared children.
    if (linked && !lexportall)
        return true;
    // "X" marks a child the portal already knows, "N" a new one; the new one also gets a message
    // that names the initial export as its origin.
    const qint64 ponr = setportalsatz({.ctyp = linked ? QStringLiteral("X") : QStringLiteral("N"),
                                       .cvorg = code,
                                       .nkindnr = nkindnr,
                                       .dgebdatum = ds.value(QStringLiteral("gebdatum")).toDate(),
                                       .nkindid = ds.value(QStringLiteral("kindid")).toInt()});
    if (!linked && ponr > 0)
        setportalmessage(ponr, QStringLiteral("N"), QStringLiteral("INI"), nkindnr,
                         QStringLiteral("Initialexport"));
    return ponr > 0;
}

// ---------------------------------------------------------------- exchange

bool boPortalDivaPlaner::validateconnection()
{
    if (cconnector == u"SFTP") {
        // An SFTP setup needs its SFTP parameters, not the values of the web service.
        xSFTPConnector sftp;
        // The second argument must agree with settingsSection: the profile is read for an
        // instance, the system ini for "Portal".
        sftp.initparams(settingsSection(), settingsSection() != u"Portal");
        if (sftp.validateparams())
            return true;
        MsgErr(QStringLiteral("Fehler bei der Initialisierung der Schnittstelle zu DivaPlaner:\n\n") +
               QStringLiteral("Die Verbindungsparameter zum SFTP-Server sind nicht vollständig angegeben!"));
        return false;
    }
    xwsconnectorkitaplaner ws;
    // The qualifier is needed because this method hides the free function of the same name.
    return kita::validateconnection(ws, QStringLiteral("DivaPlaner"));
}

void boPortalDivaPlaner::sync(const std::optional<QString> &cmode)
{
    // Without a mode the detailed logging stays as it was set before.
    if (cmode)
        ldatalog = cmode->toUpper().contains(QStringLiteral("DATALOG"));
    // Connection and log folder are checked before startlog, so a run that cannot take place opens
    // no log that would have to be closed.
    if (!validateconnection())
        return;
    if (getpath(QStringLiteral("log")).isEmpty())
        return;
    startlog();
    // Export goes before import, and its result does not hold the import back.
    if (lexport) {
        addlog(QStringLiteral("<h3>Datenexport zum DivaPlaner</h3>"));
        export_();
    }
    if (limport) {
        addlog(QStringLiteral("<h3>Datenimport vom DivaPlaner</h3>"));
        import();
    }
    endlog();
}

bool boPortalDivaPlaner::export_(const QString &cmode)
{
    // Reset first, so that a switched-off export does not leave the result of an earlier run.
    lexported = false;
    if (!lexport)
        return false;
    boPortalDivaPlanerExport e(*this);
    // Opens no log itself: sync and sendinitialabgleich call it between startlog and endlog.
    e.linitialexport = cmode.trimmed().compare(QStringLiteral("INITIAL"), Qt::CaseInsensitive) == 0;
    lexported = e.exportrun(0);
    return lexported;
}

bool boPortalDivaPlaner::import(const QString &)
{
    if (!limport)
        return false;
    boportalkitaplanerimport imp(*this);
    return imp.run();
}

void boPortalDivaPlaner::exportkind(qint64 nkindnr, const QString &)
{
    // Does its own checks and logging, as it is called for a single child outside sync.
    if (!lexport || !validateconnection() || getpath(QStringLiteral("log")).isEmpty())
        return;
    startlog();
    addlog(QStringLiteral("<h3>Datenexport zum DivaPlaner</h3>"));
    boPortalDivaPlanerExport e(*this);
    lexported = e.exportrun(nkindnr);
    endlog();
}

void boPortalDivaPlaner::synckind(qint64 nkindnr, const Record &ds, const Record &dso)
{
    // A link that cannot be read (told by the reader) is no missing one.
    const std::optional<QString> id = getportalidofkind(nkindnr);
    if (!id)
        return;
    if (id->isEmpty()) {
        MsgInfo(QStringLiteral("Zu diesem Kind besteht keine Verknüpfung zum DivaPlaner!"));
        return;
    }
    if (!MsgYesNo(QStringLiteral("Möchten Sie das Kind '") +
                  cwc(trimmed(ds, "vorname"), trimmed(ds, "name")) +
                  QStringLiteral("' jetzt zum DivaPlaner übertragen?")))
        return;
    // The export follows whatever registerkind returns, so it also runs for a child whose record
    // did not change.
    registerkind(nkindnr, ds, dso);
    exportkind(nkindnr);
}

bool boPortalDivaPlaner::initbestandsabgleich(bool lselectzeitraum)
{
    // Cleared at the start, so that after a cancelled or failed preparation sendinitialabgleich
    // finds 0 and sends nothing.
    ninitialkinder = 0;
    if (!MsgConfirmCheck(
            QStringLiteral("Wollen Sie die Daten Ihrer Kinder mit den Erziehungsberechtigten aus "
                           "VelnarDIVA an DivaPlaner übermitteln?"),
            QStringLiteral("Kinder zu DivaPlaner übertragen."), QStringLiteral("Initialabgleich")))
        return false;
    const QDate today = appContext().today();
    // The default period runs from the start of the current kindergarten year to the end of the
    // one that contains the day 365 days from now.
    QDate from = getbeginnofkitajahr(today);
    QDate to = getendofkitajahr(today.addDays(365));
    bool exportAll = false;
    // The dialog is a function installed elsewhere; without one the default period applies and
    // linked children are not marked again.
    if (lselectzeitraum && portalPeriodOptionsDialog()) {
        QList<bool> checked;
        if (!portalPeriodOptionsDialog()(
                from, to,
                QStringLiteral(
                    "Wählen Sie den Zeitraum für den die aktiven Kinder übertragen werden sollen!"),
                QStringLiteral("Initialabgleich mit DivaPlaner"),
                {QStringLiteral("Alle aktiven Kinder exportieren")}, checked))
            return false;
        // value(0) gives false if the dialog returned no boxes, where at(0) would be out of range.
        exportAll = checked.value(0);
    }
    QueryResult r;
    // Told by the reader: the active children are not none.
    if (activeChildrenInPeriod(from, to, r) == ReadOutcome::Failed)
        return false;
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
        // The order matters: the area test spares reading children who are not wanted, and read
        // must have filled kind.ds before it is used for marking. An unset inArea means no
        // restriction by area.
        if ((inArea && !inArea->contains(nr)) || !kind.read(Value(nr)) ||
            !initialregisterkind(nr, kind.ds, exportAll))
            continue;
        ++count;
        prompter().statusText(QString::number(count) + QStringLiteral(" Kinder vorbereitet (Kind: ") +
                              cwc(r.value(i, QStringLiteral("name")).toString().trimmed(),
                                  r.value(i, QStringLiteral("vorname")).toString().trimmed()) +
                              QStringLiteral(")"));
    }
    // The loop skips children with continue and has no return, so the status window opened above
    // is always closed.
    prompter().statusClose();
    ninitialkinder = count;
    return count > 0;
}

void boPortalDivaPlaner::sendinitialabgleich()
{
    if (!validateconnection())
        return;
    // Relies on the count left by initbestandsabgleich on this same object; a new object has to
    // prepare first.
    if (ninitialkinder <= 0) {
        MsgInfo(QStringLiteral("Es konnten keine aktiven Kinder für den Initialexport ermittelt werden!"));
        return;
    }
    if (!MsgYesNo(
            QString::number(ninitialkinder) +
            QStringLiteral(" Kinder für den Initialexport zu DivaPlaner vorbereitet.\n\nSollen die Daten "
                           "jetzt übertragen werden?")))
        return;
    // Tested after the question, so declining ends the method before the log folder is looked up.
    if (getpath(QStringLiteral("log")).isEmpty())
        return;
    startlog();
    addlog(QStringLiteral("<h3>Initialexport zu DivaPlaner</h3>"));
    export_(QStringLiteral("INITIAL"));
    endlog();
}

// Has to run before the portal is looked up under "KITAPLANER"; the registered function builds a
// new object on each call.
void installDivaPlanerPortal()
{
    registerPortalClass(QStringLiteral("KITAPLANER"), [] {
        auto p = std::make_unique<boPortalDivaPlaner>();
        // The explicit conversion gives the lambda the base pointer as its return type; returning
        // p would make it the derived one.
        return std::unique_ptr<boportalbase>(std::move(p));
    });
}

} // namespace kita
