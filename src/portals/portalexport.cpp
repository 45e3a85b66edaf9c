/*
 * Reads what an export run sends, namely the due links joined with their children, one child's
 * guardians and one child's ordinary bookings, into named row sets kept in the object. A run goes
 * through export_, which selects first and then calls the virtual steps for opening, writing,
 * closing and sending. Each read empties its row set before it asks the database, so rows of an
 * earlier child cannot be taken for the present one. The returned ReadOutcome keeps a failed read
 * apart from an empty one. Reading the bookings also leaves the end of the last one in
 * dlastbuchungend.
 */
#include "portals/portalexport.h"

#include "data/datareader.h"
#include "portals/portalbase.h"
#include "portals/webservice.h"
#include "util/appcontext.h"

#include <QStringList>

namespace kita {

namespace {

// The prefixes p and k are the aliases of the join in getexportdata; a column added here has to
// carry one of them.
const QString kLinkFields = QStringLiteral(
    "p.portalid, p.extid, p.vorgang, p.anonym, p.importstat, p.buids, p.datumzeit, p.ponr, p.typ, "
    "k.kindnr, k.kindid, k.status, k.substatus, k.mnr, k.name, k.vorname, k.anmdat, k.aufnvdat, k.aufndat, "
    "k.austrdat, k.gebdatum, k.gebort, k.strasse, k.lkz, k.plz, k.wohnort, k.ortsteil, k.telefon, "
    "k.geschlecht, k.anldat, k.namenstag, k.konfess, k.staatsang, k.doppstaat, k.sprache, k.alleinheim, "
    "k.wlnotiz, k.abholer, k.sorgerecht, k.geschw1vn, k.geschw1gd, k.geschw2vn, k.geschw2gd, k.geschw3vn, "
    "k.geschw3gd, k.anzgeschw");

const QString kGuardianFields = QStringLiteral(
    "a.adrnr, a.anrede, a.titel, a.name, a.vorname, a.strasse, a.lkz, a.plz, a.wohnort, a.ortsteil, "
    "a.telefon, a.telnum, a.email, a.gebdatum, a.gebort, a.famstand, a.konfess, a.staatsang, a.herkunft, "
    "e.erzber, e.alleinerz, e.bezzukind, e.alleinsorg");

// belvon and belbis must stay in this list: getlastbuchungend and the fallback in readbuchungen
// look them up by name.
const QString kBookingFields = QStringLiteral(
    "b.idnr, b.art, b.belvon, b.belbis, b.zeiten, b.buzeitkat, b.butage, b.btmode, b.zkmanu, b.panteil, "
    "b.betrstd, b.betrtage, b.foerdja, b.foerdnein, b.behindert, b.migration, b.schulkind, b.krippenk, "
    "b.keinunter3, b.fixunter3, b.gemnr, b.mittagvpfl, b.einschul");

ReadOutcome readBookings(const QString &where, const Params &params, const QString &order, QueryResult &r)
{
    return readDataRows(QStringLiteral("be"), QStringLiteral("%d\\belegung b"), kBookingFields, where, params,
                        order, r);
}

} // namespace

// Holds the address of the active portal without owning it.
boportalexport::boportalexport() : portal(&activePortal()) {}

boportalexport::~boportalexport() = default;

QueryResult &boportalexport::rowset(const QString &name)
{
    // A name not yet used creates an empty set, so asking for rows that were never read gives zero
    // rows and no error. Blank names and "curKB" lead to the same set.
    return m_sets[name.trimmed().isEmpty() ? QStringLiteral("curKB") : name.trimmed()];
}

ReadOutcome boportalexport::getexportdata(qint64 nkindnr, const QString &cresult)
{
    // Set to 0 before the read, so that the counts of an earlier selection do not outlive it.
    nexportsetcount = 0;
    nexportsetdone = 0;
    QueryResult &r = rowset(cresult);
    r = QueryResult();
    QString where;
    Params params;
    if (nkindnr > 0) {
        where = QStringLiteral("p.kindnr = ?");
        params << Value(nkindnr);
    } else {
        // One of the first two tests holds for any setting of the switches, so the IN list cannot
        // be empty. With no switch set it is ('X'), with linitialexport ('N'), with lexportall
        // ('N', 'X'), and lresumetransfers appends 'P'. The child's status is tested only in this
        // branch, where a missing status counts as blank and passes.
        QStringList due;
        if (lexportall || linitialexport)
            due << QStringLiteral("'N'");
        if (lexportall || !linitialexport)
            due << QStringLiteral("'X'");
        if (lresumetransfers)
            due << QStringLiteral("'P'");
        where = QStringLiteral("p.typ IN (") + due.join(QStringLiteral(", ")) + u')';
        where += QStringLiteral(" AND coalesce(k.status, '') <> 'A'");
    }
    const ReadOutcome read = readDataRows(
        QStringLiteral("po"), QStringLiteral("%d\\portal p JOIN %d\\kind k ON k.kindnr = p.kindnr"),
        kLinkFields, where, params, QStringLiteral("p.datumzeit, k.kindnr"), r);
    nexportsetcount = r.size();
    return read;
}

ReadOutcome boportalexport::readguardians(qint64 nkindnr)
{
    QueryResult &r = rowset(QStringLiteral("curEB"));
    // Emptied before the check of the number: a call without a child must not leave the previous
    // child's guardians standing.
    r = QueryResult();
    if (nkindnr <= 0)
        return ReadOutcome::None;
    return readDataRows(QStringLiteral("eb"),
                        QStringLiteral("%d\\erzber e JOIN %d\\adressen a ON a.adrnr = e.adrnr"),
                        kGuardianFields, QStringLiteral("e.kindnr = ? AND e.erzber = ?"),
                        {Value(nkindnr), Value(true)}, QStringLiteral("e.idnr"), r);
}

// Chooses the bookings in one of three ways: by the numbers in cbuids, without a date limit for
// the mode COMPLETE, or by a window around today. Numbers come before the mode. Only the window
// has a fallback, the booking with the latest start, so that a child whose bookings have all ended
// still gets one.
ReadOutcome boportalexport::readbuchungen(const QString &cmode, qint64 nkindnr, const QString &cbuids)
{
    dlastbuchungend = QDate();
    QueryResult &r = rowset(QStringLiteral("curBU"));
    r = QueryResult();
    if (nkindnr <= 0)
        return ReadOutcome::None;
    const QDate today = appContext().today();
    QString where = QStringLiteral("b.kindnr = ? AND b.art = '0'");
    Params params{Value(nkindnr)};
    const bool complete = cmode.trimmed().compare(QStringLiteral("COMPLETE"), Qt::CaseInsensitive) == 0;
    // Entries that are no positive number are dropped: "12, x,0,7" leaves 12 and 7.
    QStringList ids;
    for (const QString &id : cbuids.split(u',', Qt::SkipEmptyParts))
        if (id.trimmed().toLongLong() > 0)
            ids << id.trimmed();
    if (!ids.isEmpty()) {
        // One placeholder for each number, bound after the child's: "12,7" gives "b.idnr IN (?,?)"
        // with the child number as the first parameter.
        QStringList marks;
        for (const QString &id : ids) {
            marks << QStringLiteral("?");
            params << Value(id.toLongLong());
        }
        where += QStringLiteral(" AND b.idnr IN (") + marks.join(u',') + u')';
    } else if (!cbuids.trimmed().isEmpty()) {
        // A list that names no booking finds none.
        return ReadOutcome::None;
    } else if (!complete) {
        where += QStringLiteral(" AND b.belvon IS NOT NULL AND b.belvon <> ? AND b.belvon <= ? AND "
                                "(b.belbis IS NULL OR b.belbis = ? OR b.belbis >= ?)");
        // The values follow the order of the question marks. A booking needs a start no later than
        // 1500 days from today and either no end or an end from today on: one that ended yesterday
        // is out, one that ends today is in. The empty date is compared as well, since a missing
        // date may be stored that way instead of as NULL.
        params << Value(QDate()) << Value(today.addDays(1500)) << Value(QDate()) << Value(today);
    }
    const ReadOutcome inWindow = readBookings(where, params, QStringLiteral("b.belvon, b.idnr"), r);
    if (inWindow == ReadOutcome::Rows)
        getlastbuchungend();
    // Only an empty window goes on to the fallback. A failure must not, or an older booking would
    // hide it.
    if (inWindow != ReadOutcome::None || !ids.isEmpty() || complete)
        return inWindow;
    // Nothing in the window: the booking that started last stands for the child.
    const ReadOutcome last = readBookings(QStringLiteral("b.kindnr = ? AND b.art = '0'"), {Value(nkindnr)},
                                          QStringLiteral("b.belvon DESC, b.idnr DESC"), r);
    if (last != ReadOutcome::Rows)
        return last;
    // The order is descending, so the first row is the booking wanted; curBU then holds that one
    // row.
    while (r.rows.size() > 1)
        r.rows.removeLast();
    // Taken as it stands, without the comparison with the start that getlastbuchungend makes.
    dlastbuchungend = r.value(0, QStringLiteral("belbis")).toDate();
    return last;
}

// The latest start and the latest end are sought separately over all rows. With one booking from 1
// January to 31 July and an open one from 1 August, the latest end lies before the latest start,
// so there is no end: the child stays on.
QDate boportalexport::getlastbuchungend()
{
    const QueryResult &r = rowset(QStringLiteral("curBU"));
    QDate lastEnd, lastStart;
    for (int i = 0; i < r.size(); ++i) {
        const QDate von = r.value(i, QStringLiteral("belvon")).toDate();
        const QDate bis = r.value(i, QStringLiteral("belbis")).toDate();
        if (von.isValid() && (!lastStart.isValid() || von > lastStart))
            lastStart = von;
        if (bis.isValid() && (!lastEnd.isValid() || bis > lastEnd))
            lastEnd = bis;
    }
    dlastbuchungend = lastEnd.isValid() && (!lastStart.isValid() || lastEnd > lastStart) ? lastEnd : QDate();
    return dlastbuchungend;
}

void boportalexport::addlog(const QString &html)
{
    if (portal)
        portal->addlog(html);
}

bool boportalexport::setstatusexported()
{
    QString line;
    // The base does not raise nexportcount; unless the portal's own export counts it up, the line
    // says that nothing was exported and the result is false.
    if (nexportcount == 0)
        line = QStringLiteral("Es konnten keine Kinder exportiert werden!");
    else if (nexportcount == 1)
        line = QStringLiteral("Es wurde ein Kind exportiert!");
    else
        line = QStringLiteral("Es wurden ") + QString::number(nexportcount) +
               QStringLiteral(" Kinder exportiert!");
    addlog(QStringLiteral("<b>") + line + QStringLiteral("</b></p>"));
    return nexportcount > 0;
}

bool boportalexport::export_()
{
    // Nothing to send, or the links unread (told by the reader): no file, and no line after it.
    if (getexportdata() != ReadOutcome::Rows)
        return false;
    // A failed opening ends the run without closeexportfile, so an overriding openexportfile must
    // not leave a half-opened file behind.
    if (!openexportfile())
        return false;
    writeexportdata();
    closeexportfile();
    return sendexportfile();
}

// Without a connector there is no error to ask about, and the run goes on.
bool boportalexport::breakonerror(xWSConnector *connector)
{
    return connector && connector->breakonerror();
}

} // namespace kita
