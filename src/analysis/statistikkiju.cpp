/*
 * Runs the child and youth welfare statistics for one reference date: it collects children and
 * staff, checks them, and serves the export file and the printed control protocol.
 * getstatistikdaten drives the run and works through the children, the staff, the overall checks
 * and the facility in that order, since each step uses counts or groups left in the members by
 * earlier ones. Findings go to the log of the run, and a read that fails there counts as an error.
 * writestatfile and printprotokoll then use the collected lists and the facility record, so they
 * belong after a run. The closing days are taken from nschliesstage, which getschliesstage sets
 * and the run itself does not.
 */
#include "analysis/statistikkiju.h"

#include "analysis/statcodetext.h"
#include "analysis/stateinrichtung.h"
#include "analysis/statfile.h"
#include "analysis/statkinder.h"
#include "analysis/statpersonal.h"
#include "analysis/statprotokoll.h"
#include "data/datareader.h"
#include "data/odbc.h"
#include "io/logfile.h"
#include "kitayear/kitajahr.h"
#include "kitayear/kompaktbelegung.h"
#include "reports/xllreport.h"
#include "util/appcontext.h"

#include <QScopeGuard>

namespace kita {

namespace {

// Each letter is one value of qualifik. getpersonaldaten turns the text into an IN list with one
// placeholder per letter and reads the value N in a pass of its own.
const QString kPedagogical = QStringLiteral("TAESHPKOBGZYVWUDFJ");

// A date column set and on or before the reference date ("begin") or empty or on or
// after it ("end"), as "?" places with their values.
QString validOn(const QString &begin, const QString &end, const QDate &day, Params &p)
{
    // An empty date may be stored as null or as an empty value, so both are tested. The four
    // values must stand in the order of the question marks: empty and day for the begin, empty and
    // day for the end.
    const QDate none;
    p << none << day << none << day;
    return QStringLiteral("%1 is not null and %1 != ? and %1 <= ? and (%2 is null or %2 = ? or %2 >= ?)")
        .arg(begin, end);
}

// A read the run cannot do would leave children, staff or the facility out of the file, or
// count them as none: it is told in the protocol, once, as an error that keeps the file from
// being written.
ReadOutcome readForStatistic(xlogfile &log, const QString &what, const QString &dataId, const QString &from,
                             const QString &fields, const QString &where, const Params &params,
                             const QString &order, QueryResult &rows)
{
    ReadOutcome got;
    {
        // This object exists only for the read; the inner block ends it before the failure is put
        // into the protocol.
        ReadFailuresToldByCaller told;
        got = readDataRows(dataId, from, fields, where, params, order, rows);
    }
    if (got == ReadOutcome::Failed)
        log.adderror(
            QStringLiteral("<p><span class=\"red\"><b>") + what +
            QStringLiteral(" konnten nicht gelesen werden. Die Statistikdatei kann so nicht erstellt "
                           "werden.</b></span></p>"));
    return got;
}

} // namespace

bostatistikkiju::bostatistikkiju()
    : oLog(std::make_unique<xlogfile>()), oKB(std::make_unique<bokindbelegung>())
{
}

bostatistikkiju::~bostatistikkiju() = default;

bool bostatistikkiju::getstatistikdaten()
{
    // Needed by readkinderdaten to choose the month of each child's parameters, so it is set
    // before the children are read.
    nrefmonat = boextkitajahr::getkitamonat(dstichtag.month());
    QueryResult man;
    // Without it the run would count the groups of a facility that reports none; the reader
    // tells the failure, and no protocol of a run is shown.
    if (readDataRows(QStringLiteral("xm"), QStringLiteral("%s\\sysman s"), QStringLiteral("s.stogrustr"),
                     QStringLiteral("s.mannr = ?"), {appContext().clientNumber()}, QString(),
                     man) == ReadOutcome::Failed) {
        clogfile.clear();
        return false;
    }
    // Known before the children and the staff are read, because both leave out their group queries
    // when there is no fixed group structure.
    lohnegruppen = man.value(0, QStringLiteral("stogrustr")).toBool();

    // Each run gets a new log, so errors of an earlier run do not decide the result of this one.
    oLog = std::make_unique<xlogfile>();
    oLog->openlog(QStringLiteral("Statistik"), true,
                  QStringLiteral("Informationen zu den statistischen Daten zum Stichtag ") +
                      dstichtag.toString(QStringLiteral("dd.MM.yyyy")));
    clogfile = oLog->clogfilename;
    oGN.clear();
    StatProtocol log(*oLog);
    // The children come first: they yield the numbered groups in oGN that the staff is matched
    // against. Without one accepted child the remaining steps are skipped. The code texts come
    // last, as they need both the facility record and the reported staff.
    if (getkinderdaten(log)) {
        getpersonaldaten(log);
        validategesamtdaten();
        geteinrichtungsdaten();
        logcodesohnetext();
    }
    // The group numbers serve only within the run, between the children and the staff.
    oGN.clear();
    oLog->closelog();
    clogfile = oLog->clogfilename;
    return !oLog->iserror();
}

bool bostatistikkiju::getkinderdaten(StatProtocol &log)
{
    // The object can be run again with another date, so counters and lists start empty.
    nkierror = nkindercount = nkinderokcount = nkinderzurueckgestellt = nfoerderkinder = ngruppen = 0;
    curKIS.clear();
    agrukinder.clear();
    const bool ok = readkinderdaten(log);
    if (ok) {
        QHash<int, QString> names;
        QueryResult g;
        // A failure is an error of the protocol, which keeps the file from being written.
        std::ignore = readForStatistic(*oLog, QStringLiteral("Die Gruppen"), QStringLiteral("gr"),
                                       QStringLiteral("%d\\gruppe g"), QStringLiteral("g.grunr, g.bez"),
                                       QString(), {}, QStringLiteral("g.grunr"), g);
        for (int r = 0; r < g.size(); ++r)
            names.insert(int(g.value(r, QStringLiteral("grunr")).toInt()),
                         g.value(r, QStringLiteral("bez")).toString().trimmed());
        // Numbering waits until all children are collected, because it works on the whole list. It
        // also fills oGN for the staff and the number of children per group for the overall
        // checks.
        ngruppen = numberStatGroups(curKIS, lohnegruppen, names, &oGN, &agrukinder);
        if (lohnegruppen)
            agrukinder.clear();
    }
    // The summary is written even when the read failed or no child was accepted.
    log.childSummary(nkindercount, nkinderokcount, nkinderzurueckgestellt);
    return ok;
}

bool bostatistikkiju::readkinderdaten(StatProtocol &log)
{
    bokindbelegung &kb = *oKB;
    kb.lstatistikmode = true;
    kb.lincludezeiten = true;
    kb.lbaykibigzeitkat = false;
    kb.lexcludekurzzeitbuchungen = true;
    kb.lexcludeferienbuchungen = true;
    kb.lohnecursor = true; // the run reads the bookings from its rows only
    // The booking year starts in September: a reference date of 1 March 2024 belongs to 2023, one
    // of 1 October 2024 to 2024.
    kb.setbuchungsjahr(dstichtag.month() >= 9 ? dstichtag.year() : dstichtag.year() - 1);
    kb.readbuchungskalendercursor();
    // The filter applies to this read only and is cleared right after it, since oKB lives on as a
    // member.
    kb.cbuchungsfilter = QStringLiteral("(b.art = '0' or b.art = 'K')");
    QList<KbSatz> rows;
    // These extra columns are later fetched by position, from 0 for geschlecht to 5 for eihsgb12,
    // then 6 einschul, 7 klasse and 8 klassebez. A change to the list has to move the indexes
    // below with it.
    kb.readbuchungsdaten(0, rows, QStringLiteral("curKB"),
                         QStringLiteral("k.geschlecht, k.famsprnd, k.eihkoerpb, k.eihgeistb, k.eihsgb8, "
                                        "k.eihsgb12, b.einschul, b.klasse, b.klassebez"));
    kb.cbuchungsfilter.clear();

    // The home groups and the guardians' origin of all children at once.
    QHash<qint64, int> homeGroup;
    if (!lohnegruppen) {
        QueryResult g;
        Params p;
        const QString where = QStringLiteral("gk.typ = '1' and ") +
                              validOn(QStringLiteral("gk.gkvon"), QStringLiteral("gk.gkbis"), dstichtag, p);
        // A failed read ends the step here. Going on would treat every child as having no home
        // group.
        if (readForStatistic(*oLog, QStringLiteral("Die Gruppen der Kinder"), QStringLiteral("gk"),
                             QStringLiteral("%d\\gruki gk"), QStringLiteral("gk.kindnr, gk.grunr"), where, p,
                             QStringLiteral("gk.gkvon, gk.gknr"), g) == ReadOutcome::Failed)
            return false;
        // The rows come by start date and a later insert replaces an earlier one, so with several
        // valid memberships the most recent group counts.
        for (int r = 0; r < g.size(); ++r)
            homeGroup.insert(g.value(r, QStringLiteral("kindnr")).toInt(),
                             int(g.value(r, QStringLiteral("grunr")).toInt()));
    }
    QHash<qint64, QStringList> origin;
    {
        QueryResult e;
        if (readForStatistic(*oLog, QStringLiteral("Die Herkunft der Erziehungsberechtigten"),
                             QStringLiteral("eb"),
                             QStringLiteral("%d\\erzber e join %d\\adressen a on a.adrnr = e.adrnr"),
                             QStringLiteral("e.kindnr, a.herkunft"), QStringLiteral("e.erzber = ?"),
                             {Value(true)}, QString(), e) == ReadOutcome::Failed)
            return false;
        // A child can have several guardians, so their origins are collected in a list and judged
        // together later.
        for (int r = 0; r < e.size(); ++r)
            origin[e.value(r, QStringLiteral("kindnr")).toInt()]
                << e.value(r, QStringLiteral("herkunft")).toString();
    }

    // What the bookings valid on the reference date say of school entry and class; a later
    // row overrides the class of an earlier one.
    struct School
    {
        bool deferred = false;
        int klasse = 0;
    };
    QHash<qint64, School> school;
    for (const KbSatz &r : std::as_const(rows)) {
        School &s = school[r.kindnr];
        // Only a booking that covers the reference date counts. A missing end date means it is
        // still open, while a missing start date rules it out.
        if (!r.hasBooking || !r.belvon.isValid() || r.belvon > dstichtag ||
            (r.belbis.isValid() && r.belbis < dstichtag))
            continue;
        // One valid row is enough to mark the child as deferred; later rows do not take the mark
        // back.
        if (r.extra.value(6).toString().trimmed() == u"z")
            s.deferred = true;
        if (r.schulkind)
            s.klasse = statBookingClass(r.extra.value(8).toString(), int(r.extra.value(7).toInt()));
    }

    kb.scanbuchungsdaten(rows, [&](const KbSatz &first) {
        StatKindInput in;
        in.kindnr = first.kindnr;
        in.name = first.name;
        in.vorname = first.vorname;
        in.gebdatum = first.gebdatum;
        in.aufndatum = first.aufndat;
        in.austrdat = first.austrdat;
        in.geschlecht = first.extra.value(0).toString();
        in.famsprnd = first.extra.value(1).toBool();
        in.eihkoerpb = first.extra.value(2).toBool();
        in.eihgeistb = first.extra.value(3).toBool();
        in.eihsgb8 = first.extra.value(4).toBool();
        in.eihsgb12 = first.extra.value(5).toBool();
        // getstatistikpar is given only a month and no child, so it has to be called from within
        // the scan, while kb stands at this child.
        in.par =
            parseStatParameter(kb.getstatistikpar(statParameterMonth(first.austrdat, dstichtag, nrefmonat)));
        const School s = school.value(first.kindnr);
        in.zurueckgestellt = s.deferred;
        in.klasse = s.klasse;
        // Group 0 stands for a child without a home group, and also for every child when there are
        // no fixed groups.
        in.homeGroup = homeGroup.value(first.kindnr, 0);
        in.auslEltern = statForeignOrigin(origin.value(first.kindnr));
        const StatKindResult res = evaluateStatKind(in, dstichtag, lohnegruppen);
        // A child that does not count as present is neither counted nor mentioned in the protocol.
        if (!res.present)
            return;
        ++nkindercount;
        // Only accepted children enter the file and the counts for aid and deferral. A rejected
        // one raises nkindercount alone, so the summary can show the difference.
        if (res.accepted) {
            curKIS.append(res.row);
            ++nkinderokcount;
            if (res.row.eihkoerpb || res.row.eihgeistb || res.row.eihsgb8)
                ++nfoerderkinder;
            if (in.zurueckgestellt)
                ++nkinderzurueckgestellt;
        }
        // Called for accepted children as well, since they may still have warnings.
        if (log.child(in.name.trimmed() + u' ' + in.vorname.trimmed(), res.errors, res.warnings))
            ++nkierror;
    });
    // One accepted child is enough to continue with the staff and the facility.
    return nkinderokcount > 0;
}

void bostatistikkiju::getpersonaldaten(StatProtocol &log)
{
    nmabcount = npvpersonal = nhtpersonal = npaedpersonal = npaedgespeichert = ngruppenleitungen =
        nfoerderpersonal = 0;
    curPPS.clear();
    QList<StatPerson> curPS;
    // Two passes fill the same list, first the pedagogical qualifications and then N, so the staff
    // of the second pass follows that of the first.
    for (const bool pedagogical : {true, false}) {
        QueryResult r;
        Params p;
        // Both calls append the same four values to p, so it does not matter which of them is
        // evaluated first. The values that follow must be added in the order of their
        // placeholders.
        QString where = validOn(QStringLiteral("m.eintrdatum"), QStringLiteral("m.austrdat"), dstichtag, p) +
                        QStringLiteral(" and ") +
                        validOn(QStringLiteral("a.beginndat"), QStringLiteral("a.enddat"), dstichtag, p) +
                        QStringLiteral(" and d.mitarb = ? and (a.ersatzkr is null or a.ersatzkr = ?) and "
                                       "(a.stathide is null or a.stathide = ?)");
        // In order: mitarb must be true, ersatzkr and stathide must be false or null.
        p << Value(true) << Value(false) << Value(false);
        if (pedagogical) {
            QStringList places;
            // One placeholder and one value per letter, added together so that their numbers
            // match.
            for (QChar c : kPedagogical) {
                places << QStringLiteral("?");
                p << QString(c);
            }
            where += QStringLiteral(" and a.qualifik in (") + places.join(QStringLiteral(", ")) + u')';
        } else {
            where += QStringLiteral(" and a.qualifik = ?");
            p << QStringLiteral("N");
        }
        // Sorted by name, person and start date descending, so a person's employments stand
        // together with the newest first when they are merged. A failed read leaves the function
        // without a staff summary, and curPPS stays empty.
        if (readForStatistic(
                *oLog, QStringLiteral("Die Anstellungen des Personals"), QStringLiteral("an"),
                QStringLiteral("%d\\anstell a join %d\\mitarb m on m.adrnr = a.adrnr join %d\\adressen d "
                               "on d.adrnr = a.adrnr"),
                QStringLiteral("a.adrnr, a.beginndat, a.arbzeit, a.arbzeitab2, a.arbbereich, a.arbbereic2, "
                               "a.qualifik, a.vertragart, m.eintrdatum, m.stellung, m.ausbildung, d.fname, "
                               "d.gebdatum, d.geschlecht"),
                where, p, QStringLiteral("d.fname, a.adrnr, a.beginndat desc"), r) == ReadOutcome::Failed)
            return;
        QList<StatEmployment> rows;
        // The columns looked up once for all the rows.
        const auto col = [&](const char *f) { return r.requireColumn(QString::fromLatin1(f)); };
        const int cAdrnr = col("adrnr"), cFname = col("fname"), cGebdatum = col("gebdatum"),
                  cEintrdatum = col("eintrdatum"), cGeschlecht = col("geschlecht"),
                  cStellung = col("stellung"), cAusbildung = col("ausbildung"),
                  cVertragart = col("vertragart"), cQualifik = col("qualifik"),
                  cArbbereich = col("arbbereich"), cArbbereic2 = col("arbbereic2"), cArbzeit = col("arbzeit"),
                  cArbzeitab2 = col("arbzeitab2");
        for (int i = 0; i < r.size(); ++i) {
            const QList<Value> &row = r.rows[i];
            // A column that is not there, or a row that is too short, gives an empty value and no
            // access beyond the list.
            const auto v = [&](int c) { return c >= 0 && c < row.size() ? row[c] : Value(); };
            StatEmployment e;
            e.adrnr = v(cAdrnr).toInt();
            e.fname = v(cFname).toString().trimmed();
            e.gebdatum = v(cGebdatum).toDate();
            e.eintrdatum = v(cEintrdatum).toDate();
            e.geschlecht = v(cGeschlecht).toString();
            e.stellung = v(cStellung).toString();
            e.ausbildung = v(cAusbildung).toString();
            e.vertragart = v(cVertragart).toString();
            e.qualifik = v(cQualifik).toString();
            e.arbbereich = v(cArbbereich).toString();
            e.arbbereic2 = v(cArbbereic2).toString();
            e.arbzeit = v(cArbzeit).toMoney();
            e.arbzeitab2 = v(cArbzeitab2).toMoney();
            rows << e;
        }
        // Several employments can merge into one entry, so the growth of the list is counted and
        // not the rows read.
        const qsizetype before = curPS.size();
        mergeStatEmployments(rows, curPS);
        nmabcount += int(curPS.size() - before);
    }

    if (!curPS.isEmpty()) {
        // The group leaderships in main groups valid on the reference date, newest first.
        QHash<qint64, QList<StatLeitung>> leitungen;
        if (!lohnegruppen) {
            QueryResult l;
            const QDate none;
            // Unlike the employments, a leadership without a start date counts as valid, so
            // validOn cannot be used here.
            if (readForStatistic(
                    *oLog, QStringLiteral("Die Gruppenleitungen"), QStringLiteral("gl"),
                    QStringLiteral("%d\\grultg l join %d\\gruppe g on g.grunr = l.grunr"),
                    QStringLiteral("l.adrnr, l.grunr, l.funktion, l.idnr"),
                    QStringLiteral("g.typ = '1' and (l.glvon is null or l.glvon = ? or l.glvon <= ?) and "
                                   "(l.glbis is null or l.glbis = ? or l.glbis >= ?)"),
                    {none, dstichtag, none, dstichtag}, QStringLiteral("l.adrnr, l.idnr desc"),
                    l) == ReadOutcome::Failed)
                return;
            // Appending keeps the descending order of the query, so the newest leadership stays
            // first in each person's list.
            for (int i = 0; i < l.size(); ++i)
                leitungen[l.value(i, QStringLiteral("adrnr")).toInt()].append(
                    {int(l.value(i, QStringLiteral("grunr")).toInt()),
                     l.value(i, QStringLiteral("funktion")).toString()});
        }
        // The leaderships are stored under the address number, so mabnr has to hold that number
        // for the lookup to find them. oGN comes from the children's step.
        const auto groups = [&](const StatPerson &p) {
            return statGroupsOfStaff(leitungen.value(p.mabnr), oGN, p.arbbereich, p.arbbereic2);
        };
        // Whether the facility has qualified staff is a question of the stored qualifications:
        // a qualified person left out for another fault (no group yet) is named with that fault.
        npaedgespeichert = 0;
        // Counted before the next loop, which hands each person to the check as a changeable
        // object.
        for (const StatPerson &p : curPS)
            if (p.persart == u"1" && statPaedAusbildung(p.ausbildung))
                ++npaedgespeichert;
        aleitungnichtgemeldet.clear();
        // A person with errors in working area 01, as first or second area, is remembered for the
        // overall checks. The text is the last entry of leftOut, so it is read directly after the
        // call that reported the person.
        for (StatPerson &p : curPS) {
            const StatPersonCheck c = validateStatPerson(p, dstichtag, lohnegruppen, groups);
            if (log.person(p.name, c.errors, c.warnings) && !c.errors.isEmpty() &&
                (p.arbbereich == u"01" || p.arbbereic2 == u"01"))
                aleitungnichtgemeldet << log.leftOut().last();
        }
        StatStaffCounts n;
        // The checks run over all persons first; only then is the list reduced to those the file
        // reports, and the counts describe this reduced list.
        curPPS = reportedStaff(curPS, &n);
        npvpersonal = n.npvpersonal;
        nhtpersonal = n.nhtpersonal;
        npaedpersonal = n.npaedpersonal;
        ngruppenleitungen = n.ngruppenleitungen;
        nfoerderpersonal = n.nfoerderpersonal;
    }
    log.staffSummary(npvpersonal, nhtpersonal);
}

void bostatistikkiju::validategesamtdaten()
{
    StatTotals t;
    t.foerderkinder = nfoerderkinder;
    // The larger count is used so that a qualified person left out for some other fault still
    // counts: with 0 reported and 1 stored the value is 1, and the error about missing qualified
    // staff does not appear.
    t.paedpersonal = qMax(npaedpersonal, npaedgespeichert);
    t.gruppenleitungen = ngruppenleitungen;
    t.foerderpersonal = nfoerderpersonal;
    t.gruppen = ngruppen;
    t.lohnegruppen = lohnegruppen;
    t.kinderJeGruppe = agrukinder;
    t.leitungNichtGemeldet = aleitungnichtgemeldet;
    for (const StatEntry &e : statGesamtpruefung(t)) {
        // The kind of entry matters beyond its look: an error makes the run return false, a
        // warning does not.
        if (e.error)
            oLog->adderror(e.text);
        else
            oLog->addwarning(e.text);
    }
}

void bostatistikkiju::geteinrichtungsdaten()
{
    QueryResult r;
    if (readForStatistic(
            *oLog, QStringLiteral("Die Angaben zur Einrichtung"), QStringLiteral("xm"),
            QStringLiteral("%s\\sysman s"),
            QStringLiteral("s.trname, s.trname2, s.trstrasse, s.trplz, s.trort, s.name, s.name2, s.strasse, "
                           "s.plz, s.ort, s.ansprechp, s.telefon, s.fax, s.email, s.plallg, s.plregel, "
                           "s.plinteg, s.plschueler, s.pludrei, s.stregio, s.steinrnr, s.sttrart, "
                           "s.strechtsf, s.stzeitvon, s.stzeitbis, s.stmigeschl, s.stbetrang, s.steltini, "
                           "s.stogrustr"),
            QStringLiteral("s.mannr = ?"), {appContext().clientNumber()}, QString(),
            r) == ReadOutcome::Failed)
        return;
    QHash<QString, Value> row;
    // The columns are filed under lower-case names, as the lookups expect. Without a record the
    // map stays empty, and the check reports the data as missing.
    for (int c = 0; c < r.columns.size() && r.size() > 0; ++c)
        row.insert(r.columns.at(c).name.toLower(), r.rows.at(0).at(c));
    // er is filled even when data are missing, so the printed protocol can show what there is. The
    // counts of groups and accepted children must be final by now.
    const QString fehler = statEinrichtungsdaten(row, dstichtag, ngruppen, nkinderokcount, nschliesstage, er);
    if (!fehler.isEmpty())
        oLog->adderror(
            QStringLiteral("<p>&nbsp;<br><span class=\"red\"><b>Die statistischen Angaben zur "
                           "Einrichtung sind unvollständig!</b></span><br>") +
            QStringLiteral("Überprüfen Sie folgende Punkte. Im Menü 'Datei' unter ") +
            QStringLiteral(
                "'Mandantenverwaltung' können Sie die Angaben ergänzen/korrigieren!<br>&nbsp;</p>") +
            fehler);
    // An unusual number of closing days is only a warning, as it may be correct. Its carriage
    // return becomes a line break of the protocol.
    const QString tage = validateschliesstage(nschliesstage);
    if (!tage.isEmpty())
        oLog->addwarning(QStringLiteral("<p>") + QString(tage).replace(u'\r', QStringLiteral("<br>")) +
                         QStringLiteral("</p>"));
}

bool bostatistikkiju::writestatfile()
{
    // Writes what the last run collected and does not look at the errors of its protocol, so the
    // caller decides by the result of getstatistikdaten. The file name is kept for the print.
    return writeStatFile(cexportpath, er, curKIS, curPPS, &cexportfile);
}

int bostatistikkiju::getschliesstage()
{
    // Keeps the number for the facility record, so it has to be called after the date is set and
    // before the run.
    nschliesstage = statSchliesstage(dstichtag.year());
    return nschliesstage;
}

QString bostatistikkiju::validateschliesstage(int days) const
{
    return statSchliesstageText(days, dstichtag.year());
}

namespace {

// The installation's text of a code in the statistics office's code table; empty where it
// has none.
QString storedCodeText(const QString &type, const QString &c)
{
    Connection *sys = systemConnection();
    // A missing connection or table reads as no text, so a caption falls back to the bare code
    // instead of failing.
    if (c.isEmpty() || !sys || !sys->tableExists(QStringLiteral("statkiju"), systemSchema()))
        return QString();
    QueryResult r;
    // The lists hold numeric codes with two digits; a code stored as "2" is "02".
    bool numeric = false;
    const int n = c.toInt(&numeric);
    // Only numbers from 1 to 99 are brought to two digits; "0", "100" and codes with letters are
    // looked up as they are.
    const QString id = numeric && n > 0 && n < 100 ? QString::number(n).rightJustified(2, u'0') : c;
    if (!sys->query(QStringLiteral("SELECT bez FROM ") + systemTable(QStringLiteral("statkiju")) +
                        QStringLiteral(" WHERE typ = ? AND id = ?"),
                    {type, id}, r) ||
        r.isEmpty())
        return QString();
    return r.value(0, QStringLiteral("bez")).toString().trimmed();
}

// The text of a code in the statistics office's code table; "Code 02 (Text fehlt)" where
// the installation has no text for it.
QString codeText(const QString &type, const QString &code)
{
    const QString c = code.trimmed();
    return statCodeText(c, storedCodeText(type, c));
}

QString monthYear(const QDate &d)
{
    return d.isValid() ? d.toString(QStringLiteral("MM / yyyy")) : QString();
}

QString yes(bool on)
{
    return on ? QStringLiteral("Ja") : QStringLiteral("-");
}

QString cross(bool on)
{
    return on ? QStringLiteral("X") : QString();
}

QString hours(Money h, bool emptyForZero)
{
    // The choice concerns only zero: the main hours print as "0,0", the hours of a second area
    // stay blank. The result is padded on the left to five characters.
    if (emptyForZero && h.isZero())
        return QString();
    return h.rounded(1).toPlainString(1).replace(u'.', u',').rightJustified(5);
}

// Used once to announce the fields to the report and then again for each printed row, so both have
// the same set of names.
void kindFields(xllreport &ll, const StatKind &k)
{
    const auto f = [&](const char *name, const QString &v) { ll.definefield(QString::fromLatin1(name), v); };
    f("ki.lfdnr", QString::number(k.lfdnr));
    f("ki.grunr", QString::number(k.grunr));
    f("ki.gruppe", k.gruppe);
    f("ki.name", k.kindname);
    f("ki.gebmj", monthYear(k.gebdatum));
    f("ki.aufnmj", monthYear(k.aufndatum));
    f("ki.geschlecht", k.geschlecht);
    f("ki.betrzeit", QString());
    f("ki.stunden", QString::number(k.stunden));
    f("ki.tage", QString::number(k.tage));
    f("ki.wochenende", yes(k.wochenende));
    f("ki.unterbr", yes(k.unterbr));
    f("ki.mittagvpfl", yes(k.mittagvpfl));
    f("ki.schulkind", yes(k.schulkind));
    f("ki.auslherk", yes(k.auslherk));
    f("ki.eihkoerpb", yes(k.eihkoerpb));
    f("ki.eihgeistb", yes(k.eihgeistb));
    f("ki.eihsgb8", yes(k.eihsgb8));
    // The answer is reversed like the code in the file: a set famsprnd prints as "Nein".
    f("ki.famsprnd", k.famsprnd ? QStringLiteral("Nein") : QStringLiteral("Ja"));
    f("ki.klasse", k.klasse ? QStringLiteral("%1").arg(k.klasse, 2, 10, QLatin1Char('0')) : QString());
}

void personFields(xllreport &ll, const StatPerson &p, bool definition)
{
    const auto f = [&](const char *name, const QString &v) { ll.definefield(QString::fromLatin1(name), v); };
    f("pe.lfdnr", QString::number(p.lfdnr));
    f("pe.grunr", QString::number(p.grunr));
    f("pe.grunr2", p.grunr2 ? QString::number(p.grunr2) : QString());
    f("pe.name", p.name);
    f("pe.gebmj", monthYear(p.gebdatum));
    f("pe.eintrmj", monthYear(p.eintrdatum));
    f("pe.geschlecht", p.geschlecht);
    f("pe.stellung", codeText(QStringLiteral("SB"), p.stellung));
    f("pe.arbbereich", codeText(QStringLiteral("AB"), p.arbbereich));
    f("pe.arbbereic2", codeText(QStringLiteral("AB"), p.arbbereic2));
    f("pe.ausbildung", codeText(QStringLiteral("AA"), p.ausbildung));
    f("pe.arbzeit", hours(p.arbzeit, false));
    f("pe.arbzeitab2", hours(p.arbzeitab2, true));
    // While the fields are announced the kind is "0", so the sample record belongs to neither of
    // the two reported kinds; the rows carry the real one.
    f("pe.persart", definition ? QStringLiteral("0") : p.persart);
}

} // namespace

void bostatistikkiju::logcodesohnetext()
{
    // The control protocol prints such a code as "Code 02 (Text fehlt)": the protocol says
    // which codes lack their text and who enters it.
    const QStringList order{QStringLiteral("TA"), QStringLiteral("RF"), QStringLiteral("SB"),
                            QStringLiteral("AB"), QStringLiteral("AA")};
    QHash<QString, QStringList> missing;
    // Each missing code is noted once per list. The table is asked last, so blank codes and those
    // already noted cost no query.
    const auto check = [&](const QString &type, const QString &code) {
        const QString c = code.trimmed();
        if (!c.isEmpty() && !missing.value(type).contains(c) && storedCodeText(type, c).isEmpty())
            missing[type] << c;
    };
    check(QStringLiteral("TA"), er.sttrart);
    check(QStringLiteral("RF"), er.strechtsf);
    // Only reported staff is examined, as the others do not appear in the print.
    for (const StatPerson &p : std::as_const(curPPS)) {
        check(QStringLiteral("SB"), p.stellung);
        check(QStringLiteral("AB"), p.arbbereich);
        check(QStringLiteral("AB"), p.arbbereic2);
        check(QStringLiteral("AA"), p.ausbildung);
    }
    QStringList lists;
    // Goes through the fixed order because the hash has none. The codes are sorted, which gives
    // for example "Arbeitsbereich (Code 02, 07)".
    for (const QString &type : order) {
        QStringList codes = missing.value(type);
        if (codes.isEmpty())
            continue;
        std::sort(codes.begin(), codes.end());
        lists << statCodeListName(type) + QStringLiteral(" (Code ") + codes.join(QStringLiteral(", ")) + u')';
    }
    if (lists.isEmpty())
        return;
    // Added as plain information, neither error nor warning, since the file holds codes and does
    // not need their texts.
    oLog->add(QStringLiteral("<p><b>Texte der Statistik-Codes</b><br>Für ") +
              lists.join(QStringLiteral(" und ")).toHtmlEscaped() + QStringLiteral(" fehlt der Text. ") +
              statCodeTextsWhere().toHtmlEscaped() + QStringLiteral("</p>"));
}

bool bostatistikkiju::printprotokoll(const QString &mode)
{
    if (!llstart())
        return false;
    // Ends the report session on every way out from here, including the early returns below.
    const auto end = qScopeGuard([] { llend(); });
    xllreport *ll = goLL();
    if (!ll->open(QStringLiteral("statistikprotokoll.lst")))
        return false;
    const auto v = [&](const char *name, const QString &value) {
        ll->definevar(QString::fromLatin1(name), value);
    };
    // The title of the print: a PDF offered in place of a missing printer is named after it.
    v("rp.listtitel", QStringLiteral("Statistik der Kinder- und Jugendhilfe - Kontrollprotokoll"));
    v("er.trname", er.trname);
    v("er.trname2", er.trname2);
    v("er.trstrasse", er.trstrasse);
    v("er.trplz", er.trplz);
    v("er.trort", er.trort);
    v("er.name", er.name);
    v("er.name2", er.name2);
    v("er.strasse", er.strasse);
    v("er.plz", er.plz);
    v("er.ort", er.ort);
    v("er.ansprechp", er.ansprechp);
    v("er.telefon", er.telefon);
    v("er.fax", er.fax);
    v("er.email", er.email);
    v("er.exportfile", cexportfile.trimmed());
    v("er.exportpath", cexportpath.trimmed());
    v("er.stichtag", er.stichtag.toString(QStringLiteral("dd.MM.yyyy")));
    v("er.stregio", er.stregio);
    v("er.steinrnr", er.steinrnr);
    v("er.stzeitvon", er.stzeitvon);
    v("er.stzeitbis", er.stzeitbis);
    v("er.gruppen", QString::number(er.gruppen));
    v("er.plaetze", QString::number(er.plaetze));
    v("er.kinder", QString::number(er.kinder));
    v("er.kinderzurueckgestellt", QString::number(nkinderzurueckgestellt));
    v("er.schliesstage", QString::number(er.schliesstage));
    v("er.trart", codeText(QStringLiteral("TA"), er.sttrart));
    v("er.trrechtsf", codeText(QStringLiteral("RF"), er.strechtsf));
    v("er.stmigeschl", cross(er.stmigeschl));
    v("er.stbetrang", cross(er.stbetrang));
    v("er.steltini", cross(er.steltini));
    v("er.stogrustr", cross(er.stogrustr));
    // All fields must be known before printing begins, so the first records serve as samples. With
    // an empty list value(0) gives a default record, and the fields are still announced.
    kindFields(*ll, curKIS.value(0));
    personFields(*ll, curPPS.value(0), true);
    if (!ll->printbeginn(mode == u"PREVIEW"))
        return false;
    // The children's table first, then the staff's on a page of its own.
    ll->enableobject(QStringLiteral("TabellePers1"), false);
    ll->printvars();
    // Each child fills the fields anew and prints one row of the children's table, the only one
    // enabled at this point.
    for (const StatKind &k : std::as_const(curKIS)) {
        kindFields(*ll, k);
        ll->printfields();
    }
    // The tables are switched only after the last child; the variables are then printed again
    // before the staff rows follow.
    ll->enableobject(QStringLiteral("TabelleKinder"), false);
    ll->enableobject(QStringLiteral("TabellePers1"), true);
    ll->printvars();
    for (const StatPerson &p : std::as_const(curPPS)) {
        personFields(*ll, p, false);
        ll->printfields();
    }
    ll->printend();
    return true;
}

} // namespace kita
