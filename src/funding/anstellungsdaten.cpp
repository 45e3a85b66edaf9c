/*
 * Turns the staff employments of one year into hours and status per day, month and person, and
 * into weekly totals for the whole staff. Rows come sorted by person; setpersondaten opens a
 * person, registeranstellung spreads an employment over the day tables, and setpersonmonatsdaten
 * folds these into months before the next person opens. That order is binding, because several day
 * and month arrays hold a single person at a time. initkitajahr must run first, since the table
 * sizes follow from the year's months. Persons, days and months count from 1 and leave index 0
 * free.
 */
#include "funding/anstellungsdaten.h"

#include "data/catalogue.h"
#include "data/cursors.h"
#include "data/datareader.h"
#include "data/session.h"
#include "data/tables.h"
#include "funding/staffplan_p.h"
#include "kitayear/belegungsdaten.h"
#include "kitayear/engineoptions.h"
#include "kitayear/kitajahr.h"
#include "ui/stafflinelogic.h"
#include "util/appcontext.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <algorithm>

namespace kita {

namespace {

// Inner joins: an employment without its staff record or its address does not appear in the
// result.
const QString kFrom = QStringLiteral(
    "%d\\anstell a join %d\\mitarb m on m.adrnr = a.adrnr join %d\\adressen ad on ad.adrnr = a.adrnr");
// Starts with a comma because it is appended to a finished field list. Hours are read for the
// second and third area alone; areaHours derives the first area's share from the rest.
const QString kAreaFields = QStringLiteral(", a.mbnr1, a.mbnr2, a.mbnr3, a.mbstd2, a.mbstd3");

// Allocates one row and one column more than asked for, so that indexes 1 to rows and 1 to cols
// are valid. Earlier contents are lost.
template <class T> void dim2(std::vector<std::vector<T>> &a, int rows, int cols, const T &v)
{
    a.assign(size_t(rows) + 1, std::vector<T>(size_t(cols) + 1, v));
}

// One dot per month, as a string whose places are overwritten later: month m sits at position m -
// 1.
QString monthsOf(int n)
{
    return QString(n, u'.');
}

} // namespace

// The employments object gets plain pointers back to the calendar and to this object, so neither
// may go away before it. dimpersarray(1) leaves nperscount at 1, which is why it is set back to 0
// afterwards: the tables have room for a person, but none is counted and the month getters refuse
// every index.
boextanstellungsdaten::boextanstellungsdaten()
    : oKJ(std::make_unique<boextkitajahr>()), oAN(std::make_unique<boanstellungen>())
{
    oAN->okj = oKJ.get();
    oAN->oad = this;
    oAN->ldump = ldump;
    awostunden.assign(size_t(nabrmonate) + 3, {});
    afz.assign(size_t(nabrtage) + 1, {});
    setabrmonate();
    dimpersarray(1);
    nperscount = 0;
}

// Members are destroyed after this body has run, so the back pointers are cleared while oAN still
// exists and cannot lead it to an object that is half gone.
boextanstellungsdaten::~boextanstellungsdaten()
{
    oAN->oad = nullptr;
    oAN->okj = nullptr;
}

// Callers take a result of 0 or less as a date without a day in the tables.
int boextanstellungsdaten::dayOf(const QDate &d) const
{
    return oKJ->gettagimkitajahr(d);
}

// The switch alone is not enough: without an area number, from this object or from the engine
// options, the filter stays off and full hours count.
bool boextanstellungsdaten::ismanbereichsfilter() const
{
    return lmanbereichsfilter && (nmbnr > 0 || engineopt::manbernr() > 0);
}

// The object's own number goes before the one in the engine options.
qint64 boextanstellungsdaten::getmanbereichsnr() const
{
    return nmbnr > 0 ? nmbnr : engineopt::manbernr();
}

// Passes area 0 when the filter is off, which leaves out both the area columns and the area
// condition.
ReadOutcome boextanstellungsdaten::readAnstell(const QString &fields, const QDate &beg, const QDate &end,
                                               bool stay, QueryResult &rows,
                                               const std::function<void(xdatareader &)> &where,
                                               const QString &order) const
{
    return detail::readStaffRows(fields, beg, end, stay, ismanbereichsfilter() ? getmanbereichsnr() : 0, rows,
                                 where, order);
}

namespace detail {

// Returns three outcomes so that callers can tell a failed read from a period without staff: they
// mark the personnel as unread for Failed alone. rows is emptied first, so nothing from an earlier
// read survives an early return. The dates restrict the employment, and with stay also the staff
// record's entry and leaving dates.
ReadOutcome readStaffRows(const QString &fields, const QDate &beg, const QDate &end, bool stay, qint64 area,
                          QueryResult &rows, const std::function<void(xdatareader &)> &where,
                          const QString &order)
{
    rows = QueryResult();
    Session *s = currentSession();
    // Without an open session there is no store the rows are kept in, as before any login.
    if (!s || !s->isOpen())
        return ReadOutcome::None;
    xdatareader dr;
    dr.setfromfields(QStringLiteral("an"), kFrom, area > 0 ? fields + kAreaFields : fields);
    if (stay)
        dr.addwherevalidondate(QStringLiteral("m.eintrdatum"), QStringLiteral("m.austrdat"), beg, Value(end));
    dr.addwherevalidondate(QStringLiteral("a.beginndat"), QStringLiteral("a.enddat"), beg, Value(end));
    dr.addwherestr(QStringLiteral("ad.mitarb = ?"), {true});
    // An employment belongs to an area when one of its three places names it. How many hours fall
    // to that area is not decided here but in areaHours, which needs the extra columns.
    if (area > 0)
        dr.addwherestr(QStringLiteral("(a.mbnr1 = ? or a.mbnr2 = ? or a.mbnr3 = ?)"), {area, area, area});
    if (where)
        where(dr);
    dr.setorder(order);
    // The rows are read straight, as a cursor of them would type them: no one reads the
    // cursor after. A server's rows still go through one, which gives them the types of
    // the program's tables.
    const DataIdDef *an = Catalogue::instance().dataId(QStringLiteral("an"));
    if (!(appContext().serverMode() && an && an->server)) {
        if (!dr.readrows(rows))
            return ReadOutcome::Failed;
        return rows.isEmpty() ? ReadOutcome::None : ReadOutcome::Rows;
    }
    static const QString kScratch = QStringLiteral("curfundingan");
    // The reader finds no rows as false too; only its error is a failure.
    if (!dr.read(kScratch))
        return dr.lerror ? ReadOutcome::Failed : ReadOutcome::None;
    const bool ok = cursor::read(s->connection(), kScratch, rows);
    // Dropped before ok is looked at, so the scratch cursor does not stay behind after a failed
    // read.
    cursor::drop(s->connection(), kScratch);
    if (!ok)
        return ReadOutcome::Failed;
    return rows.isEmpty() ? ReadOutcome::None : ReadOutcome::Rows;
}

// Hours of one row, for an area or in full. arbzeitb goes before arbzeit whenever it is above 0.
// With 39 hours, 8 of them in the second area and 5 in the third, the first area gets 39 - 8 - 5 =
// 26. An area found in none of the three places gets the full hours, as does area 0.
double areaHours(const QueryResult &rows, int row, qint64 area)
{
    const double b = rows.value(row, QStringLiteral("arbzeitb")).toDouble();
    const double h = b > 0 ? b : rows.value(row, QStringLiteral("arbzeit")).toDouble();
    if (area <= 0)
        return h;
    const double s2 = rows.value(row, QStringLiteral("mbstd2")).toDouble();
    const double s3 = rows.value(row, QStringLiteral("mbstd3")).toDouble();
    // The places are tested in order and the first match decides, so an area entered twice counts
    // with its earlier place.
    if (rows.value(row, QStringLiteral("mbnr1")).toInt() == area)
        return h - s2 - s3;
    if (rows.value(row, QStringLiteral("mbnr2")).toInt() == area)
        return s2;
    if (rows.value(row, QStringLiteral("mbnr3")).toInt() == area)
        return s3;
    return h;
}

} // namespace detail

// Uses the same filter test as readAnstell, so the area columns are asked for only when the read
// has fetched them.
double boextanstellungsdaten::creditableHours(const QueryResult &rows, int row) const
{
    return detail::areaHours(rows, row, ismanbereichsfilter() ? getmanbereichsnr() : 0);
}

// Reads the employments of the period for one person, or for everyone when nmabnr is 0 or less. If
// both filter flags are set, the one for other staff wins. nanstellcount is the number of rows and
// stays 0 when nothing was found or the read failed.
bool boextanstellungsdaten::readpaedpersonal(const QDate &beg, const QDate &end, QueryResult &rows,
                                             const QString &filter, const Params &filterParams, qint64 nmabnr)
{
    // The two filter flags hold for a single call: they are copied here and set back to the
    // pedagogical default before the read, so the next caller does not inherit them.
    // lincludepaedpersonalnichtinas is only read and keeps its value.
    const bool paed = lfilterpaedpersonal;
    const bool sonst = lfiltersonstpersonal;
    const bool nichtinas = lincludepaedpersonalnichtinas;
    lfilterpaedpersonal = true;
    lfiltersonstpersonal = false;
    nanstellcount = 0;
    // The sort order is part of the contract. getkitajahrpersonal notices a new person by a change
    // of adrnr, so a person's rows must be adjacent, and registeranstellung needs the newest
    // employment first.
    const ReadOutcome read = readAnstell(
        QStringLiteral(
            "m.eintrdatum, m.austrdat, m.mabid, m.persid, a.idnr, a.beginndat, a.enddat, a.arbzeit, "
            "a.arbzeitb, a.persbonus, a.zeiten, a.qualifik, a.beginnmode, a.endmode, ad.name, "
            "ad.vorname, ad.fname, ad.gebdatum, a.adrnr"),
        beg, end, true, rows,
        [&](xdatareader &dr) {
            if (sonst) {
                const SqlCondition q =
                    BuildWhereIn(QStringLiteral("A,E,S,H,P,K,O,B,G,Z,Y,T"), QStringLiteral("a.qualifik"));
                // A comparison with null is never true in SQL, so rows without a value need their
                // own test to count as false.
                dr.addwherestr(QStringLiteral("(a.ersatzkr = ? or a.ersatzkr is null)"), {false});
                dr.addwherestr(QStringLiteral("not (") + q.text + u')', q.params);
            } else if (paed) {
                const SqlCondition q =
                    BuildWhereIn(QStringLiteral("A,E,S,H,P,K,O,B,G,Z,Y,T"), QStringLiteral("a.qualifik"));
                dr.addwherestr(QStringLiteral("(a.ersatzkr = ? or a.ersatzkr is null)"), {false});
                // The null test keeps employments without a beginnmode, which the inequality alone
                // would drop.
                if (!nichtinas)
                    dr.addwherestr(QStringLiteral("(a.beginnmode <> ? or a.beginnmode is null)"),
                                   {QStringLiteral("N")});
                dr.addwherestr(q.text, q.params);
            }
            if (nmabnr > 0)
                dr.addwherestr(QStringLiteral("a.adrnr = ?"), {nmabnr});
            if (!filter.trimmed().isEmpty())
                dr.addwherestr(filter, filterParams);
        },
        QStringLiteral("ad.fname, a.adrnr, a.beginndat desc"));
    // The flag is only ever set here, never cleared; getkitajahrpersonal clears it before it
    // reads.
    if (read == ReadOutcome::Failed)
        lpersonalunread = true;
    const bool ok = read == ReadOutcome::Rows;
    if (ok)
        nanstellcount = rows.size();
    return ok;
}

// Sets the flags for one call and hands over to readpaedpersonal, which has put them back to the
// default by the time this returns.
bool boextanstellungsdaten::readsonstpersonal(const QDate &beg, const QDate &end, QueryResult &rows,
                                              const QString &filter, const Params &filterParams,
                                              qint64 nmabnr)
{
    lfiltersonstpersonal = true;
    lfilterpaedpersonal = false;
    return readpaedpersonal(beg, end, rows, filter, filterParams, nmabnr);
}

void boextanstellungsdaten::initperssummen()
{
    czmonate = csmonate = camonate = monthsOf(nabrmonate);
    nperscount = nfperscount = neperscount = nzperscount = nsperscount = naperscount = 0;
}

// With n above 0 the tables are built anew for n persons; with 0 or less one person is added and
// the earlier ones keep their values. With 3 persons present, dimpersarray(0) makes room for a
// fourth and initialises index 4 alone.
void boextanstellungsdaten::dimpersarray(int n)
{
    int from = 1;
    if (n > 0) {
        nperscount = n;
    } else {
        ++nperscount;
        from = nperscount;
    }
    const size_t rows = size_t(nperscount) + 1, cols = size_t(nabrmonate) + 1;
    // Also true when the first person is added to an empty list, so the day tables then get their
    // full number of days.
    if (from == 1) {
        const size_t days = size_t(nabrtage) + 1;
        agstd.assign(days, {});
        afkstd.assign(days, std::vector<double>(rows, 0.0));
        aekstd.assign(days, std::vector<double>(rows, 0.0));
        azkstd.assign(days, 0.0);
        askstd.assign(days, 0.0);
        aakstd.assign(days, 0.0);
    } else {
        for (auto &d : afkstd)
            d.resize(rows, 0.0);
        for (auto &d : aekstd)
            d.resize(rows, 0.0);
    }
    apers.resize(rows);
    apersq.resize(rows);
    afehlzeiten.resize(rows);
    for (auto *a : {&apersquali, &apastatus, &apaquali})
        a->resize(rows);
    for (auto *a : {&aperszk, &aperssk, &apersak, &apersfk, &apersek, &apastd})
        a->resize(rows);
    for (size_t p = size_t(from); p < rows; ++p) {
        // Gives each slot in use a value of its later type. Slots 1 to 12 hold the monthly
        // qualification, 13 to 24 the hours of the same months, 25 the adrnr, 27 the first F or E
        // found, and 37 and 38 the first and last number under which oAN registered an employment.
        apers[p].fill(Value());
        for (int c = 1; c <= 12; ++c)
            apers[p][size_t(c)] = QString();
        for (int c = 13; c <= 24; ++c)
            apers[p][size_t(c)] = 0.0;
        apers[p][25] = qint64(0);
        apers[p][26] = QString();
        apers[p][27] = QString();
        apers[p][28] = qint64(0);
        apers[p][29] = QString();
        apers[p][30] = QString();
        apers[p][37] = qint64(0);
        apers[p][38] = qint64(0);
        apersq[p].clear();
        afehlzeiten[p].clear();
        for (auto *a : {&apersquali, &apastatus, &apaquali})
            (*a)[p].assign(cols, QString());
        for (auto *a : {&aperszk, &aperssk, &apersak, &apersfk, &apersek, &apastd})
            (*a)[p].assign(cols, 0.0);
    }
    // These month arrays have no person index, so adding a person resets them as well.
    aarbeitstage.assign(cols, 0);
    afehltagemonatsbeginn.assign(cols, 0);
    afehltagemonatsende.assign(cols, 0);
    amonatsstatus.assign(cols, QString());
    dim2(abonusstd, 1, nabrmonate + 1, 0.0);
}

// Modes B, K, V and E are remembered and fix the month count at 12 or 16. With another mode, an
// empty one included, the remembered cmode applies and the calendar supplies the number of months.
void boextanstellungsdaten::initkitajahr(int year, const QString &mode)
{
    if (mode == u"B" || mode == u"K" || mode == u"V" || mode == u"E") {
        cmode = mode;
        nabrmonate = (mode == u"V" || mode == u"E") ? 16 : 12;
        oKJ->initkitajahr(year, mode);
    } else {
        oKJ->initabrkitajahr(year, cmode);
        nabrmonate = oKJ->nmonate;
    }
    nabrjahr = year;
    // nabrmonate must be final by now, because the employment and person tables below take their
    // width from it.
    setabrmonate(cmode);
    oAN->dimanstellarray(1, nabrmonate);
    dimpersarray(1);
    oKJ->initkalenderjahrmonat();
    oKJ->setbetriebstage();
    // Has to follow dimpersarray, which has just set nperscount to 1 although nobody is registered
    // yet.
    initperssummen();
}

// Loads a whole year: reads the employments and absences, goes through the rows person by person,
// then builds the day sums. False means either that nobody was found or that the data could not be
// read; lpersonalunread tells the two apart.
bool boextanstellungsdaten::getkitajahrpersonal(int year, const QString &mode, qint64 nmabnr)
{
    const qint64 filter = qMax<qint64>(0, nmabnr);
    initkitajahr(year, mode);
    oAN->ldump = ldump;
    lpersonalunread = false;
    QueryResult rows;
    if (readpaedpersonal(oKJ->dkitajahrbeg, oKJ->dkitajahrend, rows, QString(), {}, filter)) {
        // The year's absences of the staff gone through below, read once for all of them.
        m_yearabsences = detail::readStaffAbsencesByStaff(filter, oKJ->dkitajahrbeg, oKJ->dkitajahrend);
        // An empty optional means the absences could not be read, which is different from a list
        // without entries.
        lpersonalunread = !m_yearabsences;
    }
    // Staff whose absences cannot be read are not counted as if never absent: none are.
    if (m_yearabsences) {
        oAN->dimanstellarray(nanstellcount, nabrmonate);
        // The persons are counted ahead of the loop because dimpersarray(n) wipes the tables and
        // so cannot be called while they are being filled.
        QSet<qint64> persons;
        for (int r = 0; r < rows.size(); ++r)
            persons.insert(rows.value(r, QStringLiteral("adrnr")).toInt());
        dimpersarray(int(persons.size()));
        int idx = 0;
        qint64 last = -1;
        for (int r = 0; r < rows.size(); ++r) {
            const qint64 adrnr = rows.value(r, QStringLiteral("adrnr")).toInt();
            // Control break on adrnr. For rows of persons 7, 7 and 9, the third row first closes
            // person 7 at index 1 and then opens person 9 at index 2. Closing must come first,
            // since setpersondaten clears the day sums it works from.
            if (adrnr != last) {
                if (idx > 0)
                    setpersonmonatsdaten(last, idx);
                ++idx;
                last = adrnr;
                setpersondaten(rows, r, idx);
            }
            const QDate beg = rows.value(r, QStringLiteral("beginndat")).toDate();
            registeranstellung(idx, beg, rows.value(r, QStringLiteral("enddat")).toDate(),
                               creditableHours(rows, r),
                               rows.value(r, QStringLiteral("qualifik")).toString().trimmed(),
                               rows.value(r, QStringLiteral("zeiten")).toString(),
                               rows.value(r, QStringLiteral("beginnmode")).toString().trimmed(),
                               rows.value(r, QStringLiteral("endmode")).toString().trimmed(),
                               beg.isValid() && beg >= oKJ->dkitajahrbeg);
        }
        // The last person has no following row to trigger the closing.
        if (idx > 0)
            setpersonmonatsdaten(last, idx);
        nperscount = idx;
        // Emptied so that the test above reacts only to absences read in the same call; otherwise
        // a later year without rows would enter that branch with old ones.
        m_yearabsences.reset();
    }
    // After an unread or empty year nperscount is 0 here and the day sums become zero.
    sumtagesarbeitszeiten();
    if (lpersonalunread)
        return false;
    // Runs last because getbonuspersonal sets up the shared calendar again.
    if (nabrjahr >= 2022)
        getbonuspersonal(year, cmode, filter);
    return nperscount > 0;
}

// Clips an employment to the person's window and enters it by day, by month and by person. False
// means that the qualification has no kind, the index is out of range or the period misses the
// window. True does not promise an entry: an employment with 0 hours inside the window returns
// true and leaves the tables alone.
bool boextanstellungsdaten::registeranstellung(int nidx, const QDate &beg, const QDate &end, double std,
                                               const QString &qualifik, const QString &zeiten,
                                               const QString &beginnmode, const QString &endmode,
                                               bool beginninzr)
{
    const QString c = getAnstellFEZ(qualifik);
    if (c.isEmpty() || nidx <= 0 || nidx > nperscount)
        return false;
    const bool fe = c == u"F" || c == u"E";
    // F and E share an end that moves back with each employment, so they never overlap. If the
    // newest begins on 1 March, an older open one counts up to the last day of February; if the
    // newest covers the whole window, the end falls before the begin and older ones are refused.
    // Other kinds use the full window and may run side by side.
    const QDate wend = fe ? dmitarbeiterlastend : dmitarbeiterend;
    // A window whose end lies before its begin holds nothing.
    if (wend < dmitarbeiterbeginn)
        return false;
    if (beg.isValid() && beg > wend)
        return false;
    if (end.isValid() && end < dmitarbeiterbeginn)
        return false;
    // An invalid date means open on that side, so the window's own limit is used.
    const QDate b = beg.isValid() ? std::max(beg, dmitarbeiterbeginn) : dmitarbeiterbeginn;
    const QDate e = end.isValid() ? std::min(end, wend) : wend;
    if (b <= e && std > 0) {
        registerarbeitszeitjetag(nidx, b, e, std, c);
        registerarbeitszeitjemonat(nidx, b, e, c);
        registerqualifikation(nidx, c);
        if (fe) {
            const int reg =
                oAN->registeranstellung(nidx, b, e, std, c, zeiten, beginninzr, beginnmode, endmode);
            if (reg > 0) {
                // Slot 38 follows every registration while slot 37 keeps the first, which gives
                // finalizeanstellungen the person's range.
                apers[size_t(nidx)][38] = qint64(reg);
                if (apers[size_t(nidx)][37].toInt() == 0)
                    apers[size_t(nidx)][37] = qint64(reg);
            }
            // The rows come newest first: an older F or E employment counts up to the day
            // before the next newer one begins.
            dmitarbeiterlastend = b.addDays(-1);
        }
    }
    return true;
}

// Opens a person at index nidx: stores the master data, cuts the stay down to the part inside the
// year and clears the shared day sums.
void boextanstellungsdaten::setpersondaten(const QueryResult &rows, int row, int nidx)
{
    auto &p = apers[size_t(nidx)];
    p[25] = rows.value(row, QStringLiteral("adrnr")).toInt();
    p[26] = rows.value(row, QStringLiteral("fname")).toString().trimmed();
    p[27] = QString();
    p[29] = rows.value(row, QStringLiteral("name")).toString().trimmed();
    p[30] = rows.value(row, QStringLiteral("vorname")).toString().trimmed();
    p[28] = rows.value(row, QStringLiteral("mabid")).toInt();
    p[34] = rows.value(row, QStringLiteral("persid")).toString();
    const QDate entry = rows.value(row, QStringLiteral("eintrdatum")).toDate();
    const QDate leave = rows.value(row, QStringLiteral("austrdat")).toDate();
    dmitarbeiterbeginn = entry.isValid() ? std::max(entry, oKJ->dkitajahrbeg) : oKJ->dkitajahrbeg;
    dmitarbeiterend = leave.isValid() ? std::min(leave, oKJ->dkitajahrend) : oKJ->dkitajahrend;
    // If the person left before the window begins, the end is put on the day before it, which
    // registeranstellung recognises as an empty window.
    dmitarbeiterlastend =
        dmitarbeiterend >= dmitarbeiterbeginn ? dmitarbeiterend : dmitarbeiterbeginn.addDays(-1);
    // Z, S and A hours are kept for one person at a time, so the previous person must already have
    // been folded into months. F and E have a column per person and need no clearing.
    std::fill(azkstd.begin(), azkstd.end(), 0.0);
    std::fill(askstd.begin(), askstd.end(), 0.0);
    std::fill(aakstd.begin(), aakstd.end(), 0.0);
}

// F and E are assigned, because their periods do not overlap. Z, S and A are added up: two
// parallel Z employments of 10 and 5 hours give 15 on their common days.
void boextanstellungsdaten::registerarbeitszeitjetag(int nidx, const QDate &beg, const QDate &end, double std,
                                                     const QString &c)
{
    const int from = dayOf(beg), to = dayOf(end);
    // If either end has no day in the year, nothing is entered, not even the part that would fit.
    if (from <= 0 || to <= 0)
        return;
    // The kind told once for all the days of the employment.
    const char16_t kind = c.size() == 1 ? c.at(0).unicode() : u'\0';
    for (int d = from; d <= to; ++d) {
        if (kind == u'E')
            aekstd[size_t(d)][size_t(nidx)] = std;
        else if (kind == u'F')
            afkstd[size_t(d)][size_t(nidx)] = std;
        else if (kind == u'Z')
            azkstd[size_t(d)] += std;
        else if (kind == u'S')
            askstd[size_t(d)] += std;
        else if (kind == u'A')
            aakstd[size_t(d)] += std;
    }
}

void boextanstellungsdaten::registerarbeitszeitjemonat(int nidx, const QDate &beg, const QDate &end,
                                                       const QString &c)
{
    const int from = oKJ->getmonatimkitajahr(beg, true), to = oKJ->getmonatimkitajahr(end, true);
    // Limited to the months the tables have; the strings count from 0, hence m - 1.
    for (int m = qMax(1, from); m <= qMin(to, nabrmonate); ++m) {
        if (c == u"Z")
            czmonate[m - 1] = u'Z';
        else if (c == u"S")
            csmonate[m - 1] = u'S';
        else if (c == u"A")
            camonate[m - 1] = u'A';
        registermonatsquali(nidx, m, c);
    }
}

// Collects each letter once, in the order of arrival. As rows come newest first, a change from E
// to F within a month reads FE.
void boextanstellungsdaten::registermonatsquali(int nidx, int mon, const QString &c)
{
    QString &q = apersquali[size_t(nidx)][size_t(mon)];
    if (!q.contains(c))
        q += c;
}

// Raises a kind's counter once per person, however many employments there are. Someone with both F
// and E is counted under both, so the counters can add up to more than nperscount.
void boextanstellungsdaten::registerqualifikation(int nidx, const QString &c)
{
    QString &q = apersq[size_t(nidx)];
    if (!q.contains(c)) {
        q += c;
        if (c == u"F")
            ++nfperscount;
        else if (c == u"E")
            ++neperscount;
        else if (c == u"Z")
            ++nzperscount;
        else if (c == u"S")
            ++nsperscount;
        else if (c == u"A")
            ++naperscount;
    }
    // Keeps the first F or E, which is the newest because of the row order.
    if ((c == u"F" || c == u"E") && apers[size_t(nidx)][27].toString().isEmpty())
        apers[size_t(nidx)][27] = c;
}

// Closes a person, and the order of steps matters. The absences are fetched before the absence
// days are worked out from them, and the monthly values come last because they read amonatsstatus,
// which has no person index.
void boextanstellungsdaten::setpersonmonatsdaten(qint64 adrnr, int nidx)
{
    if (adrnr <= 0 || nidx <= 0)
        return;
    setzsmonatsstunden(nidx);
    getpersonfehlzeiten(adrnr, nidx);
    setmonatsfehltage(nidx, afehlzeiten[size_t(nidx)], QString());
    setzsfehlmonate(nidx);
    setanstellungsmonatswerte(nidx);
}

// A month's value is the highest daily sum within it, not an average: 10 hours up to the 14th and
// 15 from then on give 15. Kinds the person never had are skipped and stay at 0.
void boextanstellungsdaten::setzsmonatsstunden(int nidx)
{
    const QString q = apersq[size_t(nidx)];
    const struct
    {
        QChar c;
        std::vector<double> *days;
        std::vector<std::vector<double>> *months;
    } kinds[] = {{u'Z', &azkstd, &aperszk}, {u'S', &askstd, &aperssk}, {u'A', &aakstd, &apersak}};
    for (const auto &k : kinds) {
        if (!q.contains(k.c))
            continue;
        for (int m = 1; m <= nabrmonate; ++m) {
            const QDate first = oKJ->geterstertagimkitamonat(m), last = oKJ->getletztertagimkitamonat(m);
            double top = 0;
            // The test for d > 0 skips a month whose first day is not in the day tables.
            for (int d = dayOf(first); d > 0 && d <= dayOf(last); ++d)
                top = std::max(top, (*k.days)[size_t(d)]);
            (*k.months)[size_t(nidx)][size_t(m)] = top;
        }
    }
}

// Takes the monthly results of the employments, lets the person's own month status override them
// and splits the hours into F and the rest.
void boextanstellungsdaten::setanstellungsmonatswerte(int nidx)
{
    const size_t p = size_t(nidx);
    oAN->finalizeanstellungen(int(apers[p][37].toInt()), int(apers[p][38].toInt()));
    for (int mon = 1; mon <= nabrmonate; ++mon) {
        const size_t m = size_t(mon);
        apastatus[p][m] = oAN->astatuserg[m];
        apastd[p][m] = oAN->astderg[m];
        apaquali[p][m] = oAN->aqualierg[m];
        const QString &person = amonatsstatus[m];
        if (!person.isEmpty()) {
            // The person's status replaces one containing F, and a K in it removes the hours: F
            // with 39 hours under a person status of K4 becomes K4 with 0.
            if (apastatus[p][m].contains(u'F')) {
                apastatus[p][m] = person;
                if (person.contains(u'K'))
                    apastd[p][m] = 0;
            } else if (apastatus[p][m].contains(QStringLiteral("K4")) && person == u"FM") {
                // The opposite case: FM on the person lifts a K4 from the employments, and the
                // hours then come from astdarbzeiterg instead of astderg.
                apastatus[p][m] = QStringLiteral("FM");
                apastd[p][m] = oAN->astdarbzeiterg[m];
            }
        }
        // Whatever is not exactly F goes to apersek, so a month's hours stand in one of the two
        // tables and never in both.
        if (apaquali[p][m] == u"F") {
            apersfk[p][m] = apastd[p][m];
            apersek[p][m] = 0;
        } else {
            apersek[p][m] = apastd[p][m];
            apersfk[p][m] = 0;
        }
    }
    if (lanalysemodell)
        for (int k = 1; k <= 12; ++k) {
            // Picks the last twelve months. With 16 months, k = 1 reads month 5 and k = 12 reads
            // month 16; with 12 months both counts agree.
            const int m = nabrmonate - 12 + k;
            apers[p][size_t(k)] = apaquali[p][size_t(m)];
            apers[p][size_t(k + 12)] = apastd[p][size_t(m)];
        }
    if (ldump)
        dumpPerson(nidx);
}

// Appends one person's months to the trace file. A missing folder or a file that cannot be opened
// ends it silently, so the calculation goes on regardless.
void boextanstellungsdaten::dumpPerson(int nidx)
{
    const QString folder = appContext().path(Folder::Log);
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    QFile f(QDir(folder).filePath(QStringLiteral("42Tage.txt")));
    // The trace grows only up to its limit, then starts over.
    if (f.exists() && f.size() > kDumpLimit)
        f.remove();
    if (!f.open(QIODevice::Append | QIODevice::Text))
        return;
    const size_t p = size_t(nidx);
    // Lines end in a carriage return and columns are split by tabs. Hours use a decimal comma, and
    // 0 is left blank.
    QString t = u'\r' + apers[p][26].toString() + u'\r' + QString(100, u'-') + u'\r' + oAN->cdumpstr +
                QStringLiteral("\r\rMonat\tMonatsstatus\tErgebnisstatus\tErgebnisStunden\r");
    for (int m = 1; m <= nabrmonate; ++m) {
        const double h = apastd[p][size_t(m)];
        t += QString::number(m) + u'\t' + amonatsstatus[size_t(m)] + u'\t' + apastatus[p][size_t(m)] + u'\t' +
             (h == 0.0 ? QString() : QString::number(h, 'f', 2).replace(u'.', u',')) + u'\r';
    }
    t += QStringLiteral("\r\r");
    f.write(t.toUtf8());
}

// An index outside the counted persons or months gives an empty string, so callers may ask before
// a year is loaded.
QString boextanstellungsdaten::getmonatsstatus(int nidx, int mon) const
{
    return nidx >= 1 && nidx <= nperscount && mon >= 1 && mon <= nabrmonate
               ? apastatus[size_t(nidx)][size_t(mon)]
               : QString();
}

// 0 stands both for a month without hours and for an index out of range.
double boextanstellungsdaten::getmonatsstunden(int nidx, int mon) const
{
    return nidx >= 1 && nidx <= nperscount && mon >= 1 && mon <= nabrmonate
               ? apastd[size_t(nidx)][size_t(mon)]
               : 0.0;
}

QString boextanstellungsdaten::getmonatsqualifikation(int nidx, int mon) const
{
    return nidx >= 1 && nidx <= nperscount && mon >= 1 && mon <= nabrmonate
               ? apaquali[size_t(nidx)][size_t(mon)]
               : QString();
}

// P asks for F or E, and an empty or unknown letter asks for any kind at all. Only the day is
// checked, so nidx must lie within the sized tables. For Z, S and A the index plays no part: the
// answer concerns the person currently open, so ask before the next setpersondaten.
bool boextanstellungsdaten::isarbeitstag(int tag, int nidx, const QString &quali) const
{
    if (tag < 1 || tag > nabrtage)
        return false;
    const size_t d = size_t(tag), p = size_t(nidx);
    const double f = afkstd[d][p], e = aekstd[d][p];
    // Asked for every day of every employee's year: the qualification told by its one letter.
    switch (quali.size() == 1 ? quali.at(0).unicode() : u'\0') {
    case u'P':
        return f > 0 || e > 0;
    case u'F':
        return f > 0;
    case u'E':
        return e > 0;
    case u'A':
        return aakstd[d] > 0;
    case u'Z':
        return azkstd[d] > 0;
    case u'S':
        return askstd[d] > 0;
    default:
        return f > 0 || e > 0 || azkstd[d] > 0 || askstd[d] > 0 || aakstd[d] > 0;
    }
}

// Slot 1 is the F total of the day, slot 2 the E total. nperscount must be final, since it bounds
// the sum.
void boextanstellungsdaten::sumtagesarbeitszeiten()
{
    for (int d = 1; d <= nabrtage; ++d) {
        double f = 0, e = 0;
        for (int p = 1; p <= nperscount; ++p) {
            f += afkstd[size_t(d)][size_t(p)];
            e += aekstd[size_t(d)][size_t(p)];
        }
        agstd[size_t(d)][1] = f;
        agstd[size_t(d)][2] = e;
    }
}

// Adds up the staff per month: column 2 is F, 3 is E, 4 is Z, 5 is S, and column 1 is F plus E.
// The average over the accounting months goes into row nsumidx.
void boextanstellungsdaten::sumkitajahrwochenstunden()
{
    awostunden.assign(size_t(nabrmonate) + 3, {});
    if (nperscount > 0) {
        for (int p = 1; p <= nperscount; ++p) {
            const size_t i = size_t(p);
            // The analysis model works on the twelve months in the person slots, with the hours 12
            // places behind their letter, and fills no S column.
            if (lanalysemodell) {
                const QString main = apers[i][27].toString();
                for (int m = 1; m <= 12; ++m) {
                    const QString c = apers[i][size_t(m)].toString();
                    const double h = apers[i][size_t(m + 12)].toDouble();
                    if (c == u"F")
                        awostunden[size_t(m)][2] += h;
                    else if (c == u"E")
                        awostunden[size_t(m)][3] += h;
                    else if (c == u"Z")
                        awostunden[size_t(m)][4] += h;
                }
                Q_UNUSED(main);
            } else {
                for (int m = 1; m <= nabrmonate; ++m) {
                    awostunden[size_t(m)][2] += apersfk[i][size_t(m)];
                    awostunden[size_t(m)][3] += apersek[i][size_t(m)];
                    awostunden[size_t(m)][4] += aperszk[i][size_t(m)];
                    awostunden[size_t(m)][5] += aperssk[i][size_t(m)];
                }
            }
        }
    }
    // Counts the months with F or E hours, and this is the divisor for all five columns. A column
    // sum of 1000 over 9 such months gives 111.11, even if the accounting period has 12. Without
    // such a month the row stays 0.
    int counted = 0;
    std::array<double, 6> sums{};
    for (int m = nabrbegmon; m <= nabrendmon; ++m) {
        auto &r = awostunden[size_t(m)];
        r[1] = r[2] + r[3];
        if (r[1] > 0)
            ++counted;
        for (int c = 1; c <= 5; ++c)
            sums[size_t(c)] += r[size_t(c)];
    }
    if (counted > 0)
        for (int c = 1; c <= 5; ++c)
            awostunden[size_t(nsumidx)][size_t(c)] = std::round(sums[size_t(c)] / counted * 100.0) / 100.0;
    awostunden[size_t(nsumidx) + 1] = awostunden[size_t(nsumidx)];
}

// The mode is stored in cmode, where initkitajahr finds it when it is not given one of its own; an
// empty mode keeps the last. The sums need the persons loaded, so the order is fixed.
bool boextanstellungsdaten::getkitajahranstelldaten(int year, boextbelegungsdaten &obd, const QString &mode)
{
    cmode = mode.isEmpty() ? cmode : mode;
    getkitajahrpersonal(year);
    sumkitajahrwochenstunden();
    getkitajahrfaktoren(year, obd);
    return nperscount > 0;
}

// Averages over the months marked J and returns how many there were. Values of 10 and 11 in two
// such months give 10.5; with none, the averages are 0. A month beyond the end of afoerd counts as
// unmarked.
int boextanstellungsdaten::getdurchschnittswerte()
{
    double as = 0, pm = 0, ist = 0;
    int k = 0;
    for (int m = nabrendmon; m >= nabrbegmon; --m) {
        if (size_t(m) >= afoerd.size() || afoerd[size_t(m)] != u"J")
            continue;
        as += aas[size_t(m)];
        pm += afkpm[size_t(m)];
        ist += aistpstdfk[size_t(m)];
        ++k;
    }
    ndurchschnittas = k ? as / k : 0;
    ndurchschnittfachkraftplusminus = k ? pm / k : 0;
    ndurchschnittistfachkraftstunden = k ? ist / k : 0;
    return k;
}

// Returns 0 if no marked month has a positive value. On a tie the earlier month stays, because
// only a greater value replaces it. afoerd and aas must reach up to nabrendmon.
int boextanstellungsdaten::getmaxasmonat() const
{
    int best = 0;
    for (int m = nabrbegmon; m <= nabrendmon; ++m)
        if (afoerd[size_t(m)] == u"J" && aas[size_t(m)] > 0 &&
            (best == 0 || aas[size_t(m)] > aas[size_t(best)]))
            best = m;
    return best;
}

// Looks for the lowest value below 0: of -3, -8 and 2 in marked months, the second wins. 0 means
// that no marked month is negative.
int boextanstellungsdaten::getmaxfkminusmonat() const
{
    int best = 0;
    for (int m = nabrbegmon; m <= nabrendmon; ++m)
        if (afoerd[size_t(m)] == u"J" && afkpm[size_t(m)] < 0 &&
            (best == 0 || afkpm[size_t(m)] < afkpm[size_t(best)]))
            best = m;
    return best;
}

// Sorted by person and then qualification, because getbonuspersonal starts a new entry whenever
// this pair changes. A false result covers both no rows and a failed read; the latter also sets
// lpersonalunread.
bool boextanstellungsdaten::readbonuspersonal(const QDate &beg, const QDate &end, QueryResult &rows,
                                              qint64 nmabnr)
{
    const ReadOutcome read = readAnstell(
        QStringLiteral(
            "m.mabid, m.persid, m.eintrdatum, m.austrdat, a.idnr, a.beginndat, a.enddat, a.arbzeit, "
            "a.arbzeitb, a.persbonus, a.qualifik, a.adrnr, ad.name, ad.vorname, ad.fname"),
        beg, end, true, rows,
        [&](xdatareader &dr) {
            if (nmabnr > 0)
                dr.addwherestr(QStringLiteral("a.adrnr = ?"), {nmabnr});
            dr.addwherestr(QStringLiteral("a.persbonus = ?"), {true});
            const SqlCondition q = BuildWhereIn(QStringLiteral("N,W,D,J,F"), QStringLiteral("a.qualifik"));
            dr.addwherestr(q.text, q.params);
        },
        QStringLiteral("a.adrnr, a.qualifik, a.beginndat desc"));
    if (read == ReadOutcome::Failed)
        lpersonalunread = true;
    return read == ReadOutcome::Rows;
}

// Builds one entry per person and qualification with its monthly hours. The results are reset
// before the first return, so a year before 2022 or one without rows leaves empty lists instead of
// the previous ones.
bool boextanstellungsdaten::getbonuspersonal(int year, const QString &mode, qint64 nmabnr)
{
    nbonuscount = nbonusperscount = 0;
    abonuspers.assign(2, {});
    dim2(abonusstd, 1, nabrmonate + 1, 0.0);
    oKJ->initabrkitajahr(year, mode);
    oKJ->setbetriebstage();
    abjstd.assign(size_t(nabrtage) + 1, 0.0);
    QueryResult rows;
    if (year < 2022 ||
        !readbonuspersonal(oKJ->dkitajahrbeg, oKJ->dkitajahrend, rows, qMax<qint64>(0, nmabnr)))
        return false;
    // Grouping key: a person with bonus employments under N and W gets two entries in nbonuscount
    // but counts once in nbonusperscount.
    auto keyOf = [&](int r) {
        return qMakePair(rows.value(r, QStringLiteral("adrnr")).toInt(),
                         rows.value(r, QStringLiteral("qualifik")).toString().trimmed());
    };
    QSet<QPair<qint64, QString>> pairs;
    for (int r = 0; r < rows.size(); ++r)
        pairs.insert(keyOf(r));
    const int count = int(pairs.size());
    abonuspers.assign(size_t(count) + 1, {});
    dim2(abonusstd, count, nabrmonate + 1, 0.0);
    // Takes the hours in force on the last day of the month, unlike the daily maximum in
    // setzsmonatsstunden. An employment ending on the 20th therefore adds nothing for that month.
    // The column after the last month holds the total, hence the extra width of the table.
    auto finish = [&](int idx) {
        double total = 0;
        for (int m = 1; m <= nabrmonate; ++m) {
            const int d = dayOf(oKJ->getletztertagimkitamonat(m));
            const double h = d > 0 ? abjstd[size_t(d)] : 0.0;
            if (h > 0) {
                abonusstd[size_t(idx)][size_t(m)] = h;
                total += h;
            }
        }
        abonusstd[size_t(idx)][size_t(nabrmonate) + 1] = total;
    };
    int idx = 0;
    QPair<qint64, QString> prev(-1, QString());
    for (int r = 0; r < rows.size(); ++r) {
        const auto key = keyOf(r);
        if (key != prev) {
            if (idx > 0)
                finish(idx);
            ++idx;
            if (key.first != prev.first)
                ++nbonusperscount;
            prev = key;
            auto &b = abonuspers[size_t(idx)];
            b[1] = QString::number(key.first);
            b[2] = rows.value(r, QStringLiteral("fname")).toString().trimmed();
            b[3] = rows.value(r, QStringLiteral("mabid")).toString();
            b[4] = rows.value(r, QStringLiteral("persid")).toString();
            // Only the stored letter changes from F to R; the key keeps F, so the grouping is
            // unaffected.
            b[5] = key.second == u"F" ? QStringLiteral("R") : key.second;
            b[6] = rows.value(r, QStringLiteral("name")).toString().trimmed();
            b[7] = rows.value(r, QStringLiteral("vorname")).toString().trimmed();
            // abjstd holds one entry at a time and may be cleared only after finish has read it.
            std::fill(abjstd.begin(), abjstd.end(), 0.0);
        }
        const double hours = creditableHours(rows, r);
        if (hours <= 0)
            continue;
        // An invalid QDate sorts before every valid one, so the maximum turns a missing begin into
        // the start of the year. For the end the minimum would pick the invalid date, which is why
        // it is tested separately.
        const QDate beg = std::max(rows.value(r, QStringLiteral("beginndat")).toDate(), oKJ->dkitajahrbeg);
        const QDate e0 = rows.value(r, QStringLiteral("enddat")).toDate();
        const QDate end = e0.isValid() ? std::min(e0, oKJ->dkitajahrend) : oKJ->dkitajahrend;
        // Hours are added, so overlapping employments of the same entry sum up. The test of beg
        // against end skips a period that is empty after clipping.
        for (int d = dayOf(beg); beg <= end && d > 0 && d <= dayOf(end); ++d)
            abjstd[size_t(d)] += hours;
    }
    // Closes the last entry, which no change of key follows.
    if (idx > 0)
        finish(idx);
    nbonuscount = idx;
    return nbonusperscount > 0;
}

} // namespace kita
