/*
 * Computes the staffing figures of a twelve-month care year and, separately, the staff snapshot of
 * a reference date. For the year, getkitajahranstelldaten turns employment rows into weekly hours
 * per person, day and month, sums them per month and derives ratios, quotas and minimum hours from
 * those sums and the booking data. The shortfall days, rural factors and funding marks are
 * separate calls that read these arrays, so they have to follow for the same year. Day arrays
 * carry the effect of absences, month columns do not. The snapshot path fills amab, which the
 * weekly hours and the staff-plan file work on. Rows, days and months count from 1.
 */
#include "funding/anstellungsdaten12.h"

#include "data/cursors.h"
#include "data/datareader.h"
#include "data/session.h"
#include "data/tables.h"
#include "funding/staffplan_p.h"
#include "kitayear/buchungsfaktoren.h"
#include "kitayear/engineoptions.h"
#include "kitayear/kitajahr.h"
#include "kitayear/kompaktbelegung.h"
#include "kitayear/weektimes.h"
#include "ui/stafflinelogic.h"
#include "util/money.h"
#include "util/moneytext.h"
#include "util/options.h"

#include <QSet>
#include <algorithm>
#include <cmath>

namespace kita {

namespace {

// Halves go away from zero, but on the binary value: 1.005 * 100 is slightly below 100.5 and so
// gives 1.0.
double round2(double v)
{
    return std::round(v * 100.0) / 100.0;
}

// Joins codes or reasons without a leading separator: "AS" into an empty field, then "FQ", gives
// "AS, FQ".
void addText(QString &field, const QString &text)
{
    field = field.isEmpty() ? text : field + QStringLiteral(", ") + text;
}

} // namespace

// dimpersarray(1) gives the arrays a first row to address, and the count then goes back to 0
// because that row holds no person yet.
boanstellungsdaten::boanstellungsdaten() : oKJ(std::make_unique<bokitajahr>())
{
    afz.assign(size_t(nabrtage) + 1, {});
    dimpersarray(1);
    nperscount = 0;
}

// Defined here because destroying oKJ needs bokitajahr as a complete type.
boanstellungsdaten::~boanstellungsdaten() = default;

// Position of the date's month in the care year, used as column 1 to 12. The year of the date is
// ignored, so a date has to be clipped to the care year before it comes here.
int boanstellungsdaten::monthOf(const QDate &d) const
{
    return boextkitajahr::getkitamonat(d.month());
}

// Day number in the care year, used as an index from 1. Callers start their loops only if it is
// above 0, which keeps a date without a valid day out of the arrays.
int boanstellungsdaten::dayOf(const QDate &d) const
{
    return oKJ->gettagimkitajahr(d);
}

// With the area filter on, the object's own area number goes before the program-wide one. 0 is
// passed on when the filter is off or neither number is set.
double boanstellungsdaten::creditableHours(const QueryResult &rows, int row) const
{
    const bool area = lmanbereichsfilter && (nmbnr > 0 || engineopt::manbernr() > 0);
    return detail::areaHours(rows, row, area ? (nmbnr > 0 ? nmbnr : engineopt::manbernr()) : 0);
}

// The month strings hold one dot per month, which registerzsanstellung overwrites with Z or S.
void boanstellungsdaten::initperssummen()
{
    czmonate = csmonate = QString(12, u'.');
    nperscount = nfperscount = neperscount = nzperscount = nsperscount = 0;
}

// A positive n sets the number of persons and clears every row. 0 or less appends one person and
// keeps the rest: with 3 persons, dimpersarray(0) makes it 4 and clears row 4 only. Appending to
// an empty list starts at row 1 and so also resets the day arrays.
void boanstellungsdaten::dimpersarray(int n)
{
    int from = 1;
    if (n > 0) {
        nperscount = n;
    } else {
        ++nperscount;
        from = nperscount;
    }
    // One more than the persons, as row 0 stays unused.
    const size_t rows = size_t(nperscount) + 1;
    if (from == 1) {
        afkstd.assign(size_t(nabrtage) + 1, std::vector<double>(rows, 0.0));
        aekstd.assign(size_t(nabrtage) + 1, std::vector<double>(rows, 0.0));
        agstd.assign(size_t(nabrtage) + 1, {});
    } else {
        // Widening each day keeps the hours already registered and gives the new person zeros.
        for (auto *a : {&afkstd, &aekstd})
            for (auto &d : *a)
                d.resize(rows, 0.0);
    }
    apers.resize(rows);
    apersnl.resize(rows);
    apersq.resize(rows);
    afehlzeiten.resize(rows);
    aperszk.resize(rows);
    aperssk.resize(rows);
    for (size_t p = size_t(from); p < rows; ++p) {
        apers[p].fill(Value());
        apersnl[p].fill(Value());
        // Month m keeps its class in column m and its hours in column m + 12, so month 3 uses
        // columns 3 and 15. apersnl has the same layout for the hours that may be carried into a
        // following month.
        for (size_t c = 1; c <= 12; ++c) {
            apers[p][c] = apersnl[p][c] = QString();
            apers[p][c + 12] = apersnl[p][c + 12] = 0.0;
        }
        apers[p][25] = qint64(0);
        apers[p][26] = apers[p][27] = QString();
        apers[p][28] = qint64(0);
        apersq[p].clear();
        afehlzeiten[p].clear();
        aperszk[p].fill(0);
        aperssk[p].fill(0);
    }
}

// Returns false both for no rows and for a failed read; lpersonalunread tells the two apart. The
// order by person and, within a person, by latest begin first is what getkitajahrpersonal relies
// on to detect a new person and to cut older employments.
bool boanstellungsdaten::readpaedpersonal(const QDate &beg, const QDate &end, QueryResult &rows)
{
    const bool area = lmanbereichsfilter && (nmbnr > 0 || engineopt::manbernr() > 0);
    const ReadOutcome read = detail::readStaffRows(
        QStringLiteral(
            "m.eintrdatum, m.austrdat, m.mabid, a.idnr, a.beginndat, a.enddat, a.arbzeit, a.arbzeitb, "
            "a.qualifik, ad.fname, a.adrnr"),
        beg, end, true, area ? (nmbnr > 0 ? nmbnr : engineopt::manbernr()) : 0, rows,
        [](xdatareader &dr) {
            const SqlCondition q =
                BuildWhereIn(QStringLiteral("A,E,S,H,P,K,O,B,G,Z,Y"), QStringLiteral("a.qualifik"));
            // An employment whose replacement flag was not filled in counts as regular staff.
            dr.addwherestr(QStringLiteral("(a.ersatzkr = ? or a.ersatzkr is null)"), {false});
            dr.addwherestr(q.text, q.params);
        },
        QStringLiteral("a.adrnr, a.beginndat desc"));
    if (read == ReadOutcome::Failed)
        lpersonalunread = true;
    return read == ReadOutcome::Rows;
}

// Takes only employments flagged as replacement, the counterpart of the filter in
// readpaedpersonal, so that no employment is counted in both. The codes Z and Y are left out here.
bool boanstellungsdaten::readersatzpersonal(const QDate &beg, const QDate &end, QueryResult &rows)
{
    const bool area = lmanbereichsfilter && (nmbnr > 0 || engineopt::manbernr() > 0);
    const ReadOutcome read = detail::readStaffRows(
        QStringLiteral("m.mabid, a.idnr, a.beginndat, a.enddat, a.arbzeit, a.qualifik, ad.fname, a.adrnr"),
        beg, end, false, area ? (nmbnr > 0 ? nmbnr : engineopt::manbernr()) : 0, rows,
        [](xdatareader &dr) {
            const SqlCondition q =
                BuildWhereIn(QStringLiteral("A,E,S,H,P,K,O,B,G"), QStringLiteral("a.qualifik"));
            dr.addwherestr(QStringLiteral("a.ersatzkr = ?"), {true});
            dr.addwherestr(q.text, q.params);
        },
        QStringLiteral("a.adrnr, a.beginndat desc"));
    if (read == ReadOutcome::Failed)
        lpersonalunread = true;
    return read == ReadOutcome::Rows;
}

// Goes once through the rows, which come grouped by person with the latest employment first, and
// registers each one clipped to the person's stay and the year. Returns false if there are no
// staff or if they or their absences could not be read.
bool boanstellungsdaten::getkitajahrpersonal(int year)
{
    // The order matters: dimpersarray sets the count to 1, and initperssummen puts it back to 0,
    // which stays the result if no rows come.
    dimpersarray(1);
    initperssummen();
    // Sets the begin and end of the year that the read below is given.
    oKJ->initkitajahr(year);
    lpersonalunread = false;
    QueryResult rows;
    if (readpaedpersonal(oKJ->dkitajahrbeg, oKJ->dkitajahrend, rows)) {
        // Persons are counted first because one person can have several rows, and the arrays are
        // sized once. The register methods refuse a row number above nperscount.
        QSet<qint64> persons;
        for (int r = 0; r < rows.size(); ++r)
            persons.insert(rows.value(r, QStringLiteral("adrnr")).toInt());
        dimpersarray(int(persons.size()));
        int idx = 0;
        qint64 last = -1;
        QDate stayBeg, stayEnd, lastEnd;
        for (int r = 0; r < rows.size(); ++r) {
            const qint64 adrnr = rows.value(r, QStringLiteral("adrnr")).toInt();
            // A new address number closes the previous person. The absences are applied only now
            // because they blank day hours, which must all have been registered before.
            if (adrnr != last) {
                if (idx > 0)
                    getpersonfehlzeiten(last, idx);
                if (lpersonalunread)
                    break;
                ++idx;
                last = adrnr;
                auto &p = apers[size_t(idx)];
                p[25] = adrnr;
                p[26] = rows.value(r, QStringLiteral("fname")).toString().trimmed();
                p[27] = QString();
                p[28] = rows.value(r, QStringLiteral("mabid")).toInt();
                const QDate entry = rows.value(r, QStringLiteral("eintrdatum")).toDate();
                const QDate leave = rows.value(r, QStringLiteral("austrdat")).toDate();
                // The stay comes from the person's first row and is clipped to the year. A missing
                // entry or leaving date means the year's own limit.
                stayBeg = entry.isValid() ? std::max(entry, oKJ->dkitajahrbeg) : oKJ->dkitajahrbeg;
                stayEnd = leave.isValid() ? std::min(leave, oKJ->dkitajahrend) : oKJ->dkitajahrend;
                // lastEnd is the last day an F or E employment may still cover. If the stay lies
                // outside the year it becomes the day before stayBeg, and the check below then
                // drops those rows.
                lastEnd = stayEnd >= stayBeg ? stayEnd : stayBeg.addDays(-1);
            }
            const QString q = rows.value(r, QStringLiteral("qualifik")).toString().trimmed();
            // The first matching list decides. The test for an empty code is needed because
            // contains() is true for an empty string, which would make every uncoded row an F.
            const QString c = !q.isEmpty() && cfkids.contains(q)   ? QStringLiteral("F")
                              : !q.isEmpty() && cekids.contains(q) ? QStringLiteral("E")
                              : q == u"Z"                          ? QStringLiteral("Z")
                              : q == u"Y"                          ? QStringLiteral("S")
                                                                   : QString();
            if (c.isEmpty())
                continue;
            const QDate b0 = rows.value(r, QStringLiteral("beginndat")).toDate();
            const QDate e0 = rows.value(r, QStringLiteral("enddat")).toDate();
            const double h = creditableHours(rows, r);
            // Z and S employments run beside the others and may use the whole stay. F and E
            // employments replace each other: if the newer one begins on 1 March, an older
            // open-ended one is cut to the last day of February.
            const QDate wend = (c == u"Z" || c == u"S") ? stayEnd : lastEnd;
            // Skips an employment that has no day in common with the window left for it.
            if (wend < stayBeg || b0 > wend || (e0.isValid() && e0 < stayBeg))
                continue;
            const QDate b = std::max(b0, stayBeg);
            const QDate e = e0.isValid() ? std::min(e0, wend) : wend;
            if (c == u"Z" || c == u"S") {
                registerzsanstellung(idx, b, e, h, c);
            } else {
                registerfeanstellung(idx, b, e, h, c);
                // Rows come latest first, so the next older employment has to end the day before
                // this one. This also holds if registering was refused for lack of hours.
                lastEnd = b.addDays(-1);
            }
        }
        // The last person has no following row to trigger this, so the absences are applied after
        // the loop.
        if (idx > 0 && !lpersonalunread)
            getpersonfehlzeiten(last, idx);
        // Staff whose absences cannot be read are not counted as if never absent: none are.
        nperscount = lpersonalunread ? 0 : idx;
    }
    // Has to come after the absences, as it sums the day hours they have blanked.
    sumtagesarbeitszeiten();
    return nperscount > 0;
}

// Enters an F or E employment in the days, months and main class of a person. Returns false and
// changes nothing for a row outside the person count, a reversed period, no hours or another
// class. The dates must already lie in the care year.
bool boanstellungsdaten::registerfeanstellung(int row, const QDate &beg, const QDate &end, double hours,
                                              const QString &c)
{
    if (row <= 0 || row > nperscount || beg > end || hours <= 0 || (c != u"F" && c != u"E"))
        return false;
    const size_t p = size_t(row);
    // Day hours are set, not added, since the caller leaves no overlap between the F and E
    // employments of a person.
    for (int d = dayOf(beg); d > 0 && d <= dayOf(end); ++d)
        (c == u"E" ? aekstd : afkstd)[size_t(d)][p] = hours;
    const int from = monthOf(beg), to = monthOf(end);
    // A month touched by two employments keeps the one with more hours, with its class: 20 hours
    // until 15 March and 30 from 16 March make 30 for March. On equal hours the one registered
    // later wins, which here is the older employment.
    for (int m = from; m <= to; ++m)
        if (apers[p][size_t(m + 12)].toDouble() <= hours) {
            apers[p][size_t(m)] = c;
            apers[p][size_t(m + 12)] = hours;
        }
    // An employment that ends on the last day of a month is noted for the month after it, where
    // getkitajahrnachlaufstunden may credit it. With to = 7 the class goes to column 8 and the
    // hours to column 20. Month 12 is left out because it has no following month in the table;
    // column 13 already holds hours.
    if (to < 12 && end == QDate(end.year(), end.month(), end.daysInMonth()) &&
        apersnl[p][size_t(to + 13)].toDouble() <= hours) {
        apersnl[p][size_t(to + 1)] = c;
        apersnl[p][size_t(to + 13)] = hours;
    }
    // The first employment registered, and so the latest one with hours, gives the main class. The
    // person is counted once, under that class, even if older employments had the other one.
    if (apers[p][27].toString().isEmpty()) {
        apers[p][27] = c;
        ++(c == u"F" ? nfperscount : neperscount);
    }
    if (!apersq[p].contains(c))
        apersq[p] += c;
    return true;
}

// Hours of parallel employments add up here, so 10 and 5 make 15 in a shared month, while F and E
// months keep the higher value. The day arrays are not touched, so these hours do not enter the
// daily sums.
bool boanstellungsdaten::registerzsanstellung(int row, const QDate &beg, const QDate &end, double hours,
                                              const QString &c)
{
    if (row <= 0 || row > nperscount || beg > end || hours <= 0 || (c != u"Z" && c != u"S"))
        return false;
    const size_t p = size_t(row);
    // The month strings mark that somebody on the staff had such an employment in the month, not
    // who. They count from 0, hence m - 1.
    for (int m = monthOf(beg); m <= monthOf(end); ++m) {
        (c == u"Z" ? aperszk : aperssk)[p][size_t(m)] += hours;
        (c == u"Z" ? czmonate : csmonate)[m - 1] = c.at(0);
    }
    // The class letter in apersq makes sure that a person with several such employments is counted
    // once per class.
    if (!apersq[p].contains(c)) {
        apersq[p] += c;
        ++(c == u"Z" ? nzperscount : nsperscount);
    }
    return true;
}

// Sums the replacement staff per day over all persons, as only the daily total is needed. The
// array is cleared first, so a read without rows leaves zeros and not the values of an earlier
// year.
void boanstellungsdaten::getersatzkraeftestunden(int year)
{
    aestd.assign(size_t(nabrtage) + 1, {});
    oKJ->initkitajahr(year);
    QueryResult rows;
    if (!readersatzpersonal(oKJ->dkitajahrbeg, oKJ->dkitajahrend, rows))
        return;
    for (int r = 0; r < rows.size(); ++r) {
        const double h = rows.value(r, QStringLiteral("arbzeit")).toDouble();
        if (h <= 0)
            continue;
        const QDate e0 = rows.value(r, QStringLiteral("enddat")).toDate();
        const QDate b = std::max(rows.value(r, QStringLiteral("beginndat")).toDate(), oKJ->dkitajahrbeg);
        const QDate e = e0.isValid() ? std::min(e0, oKJ->dkitajahrend) : oKJ->dkitajahrend;
        const QString q = rows.value(r, QStringLiteral("qualifik")).toString().trimmed();
        // Codes in cekids go to column 2, everything else the read lets through to column 1,
        // matching the columns of agstd.
        const size_t col = !q.isEmpty() && cekids.contains(q) ? 2 : 1;
        for (int d = dayOf(b); b <= e && d > 0 && d <= dayOf(e); ++d)
            aestd[size_t(d)][col] += h;
    }
}

// Column 1 takes the F hours and column 2 the E hours; column 0 stays unused.
void boanstellungsdaten::sumtagesarbeitszeiten()
{
    for (int d = 1; d <= nabrtage; ++d) {
        double f = 0, e = 0;
        for (int p = 1; p <= nperscount; ++p) {
            f += afkstd[size_t(d)][size_t(p)];
            e += aekstd[size_t(d)][size_t(p)];
        }
        agstd[size_t(d)] = {0, f, e};
    }
}

// Works on the month columns, which absences do not reduce. Column 1 is the total of F and E,
// column 2 the F part and column 3 the E part.
void boanstellungsdaten::sumkitajahrwochenstunden()
{
    for (auto &r : awostunden)
        r.fill(0);
    for (int p = 1; p <= nperscount; ++p) {
        const auto &a = apers[size_t(p)];
        const QString main = a[27].toString();
        if (main != u"F" && main != u"E" && main != u"Z")
            continue;
        for (int m = 1; m <= 12; ++m) {
            const QString c = a[size_t(m)].toString();
            const double h = a[size_t(m + 12)].toDouble();
            if (c == u"F") {
                awostunden[size_t(m)][1] += h;
                awostunden[size_t(m)][2] += h;
            } else if (c == u"E") {
                awostunden[size_t(m)][1] += h;
                awostunden[size_t(m)][3] += h;
            } else if (c == u"Z") {
                awostunden[size_t(m)][4] += h;
            }
        }
    }
    // The yearly mean divides by 12 even if months are empty: 40 hours in six months give 240 / 12
    // = 20. Rows 13 and 14 get the same value.
    for (size_t c = 1; c <= 5; ++c) {
        double s = 0;
        for (size_t m = 1; m <= 12; ++m)
            s += awostunden[m][c];
        awostunden[13][c] = awostunden[14][c] = round2(s / 12);
    }
}

// With absences ignored the answer is None, which callers treat like a person who was never
// absent. Both callers pass the address number as nmabnr.
ReadOutcome boanstellungsdaten::readfehlzeiten(qint64 nmabnr, const QDate &beg, const QDate &end,
                                               QueryResult &rows) const
{
    rows = QueryResult();
    if (lignorefehlzeiten)
        return ReadOutcome::None;
    return detail::readStaffAbsences(nmabnr, beg, end, rows);
}

// Builds a string with one character per day, '1' for absent, and blanks the person's hours on
// those days. The employments must be registered before. The string has oKJ->ntage characters,
// which must not exceed the nabrtage rows of the day arrays.
void boanstellungsdaten::getpersonfehlzeiten(qint64 adrnr, int nidx)
{
    const size_t p = size_t(nidx);
    QString cfz(oKJ->ntage, u' ');
    QueryResult rows;
    const ReadOutcome read = readfehlzeiten(adrnr, oKJ->dkitajahrbeg, oKJ->dkitajahrend, rows);
    // The caller looks at this flag after each person and stops, so the staff are not counted with
    // too many hours.
    if (read == ReadOutcome::Failed)
        lpersonalunread = true;
    if (read == ReadOutcome::Rows) {
        for (int r = 0; r < rows.size(); ++r) {
            // An absence without an end date marks its first day only, unlike an employment, where
            // a missing end means open-ended.
            const QDate e0 = rows.value(r, QStringLiteral("enddat")).toDate();
            const QDate first =
                std::max(rows.value(r, QStringLiteral("beginndat")).toDate(), oKJ->dkitajahrbeg);
            // An end before the begin marks the first day.
            const QDate last = e0.isValid() ? std::max(first, std::min(e0, oKJ->dkitajahrend)) : first;
            // Only days with registered hours are marked, so an absence outside the employment has
            // no effect.
            for (int d = dayOf(first); d > 0 && d <= dayOf(last); ++d)
                cfz[d - 1] = afkstd[size_t(d)][p] > 0 || aekstd[size_t(d)][p] > 0 ? u'1' : u' ';
        }
    }
    // The same bridging as the settlement period's: weekends and holidays between two
    // absence days with no operating or closing day between them.
    int lastDay = 0, gap = 0;
    // Example: absent on days 5 and 8, with 6 and 7 a weekend. The gap grows to 2, and day 8 then
    // marks days 6 and 7. A gap after the last absence day stays unmarked.
    for (int d = 1; d <= cfz.size(); ++d) {
        if (cfz.at(d - 1) == u'1') {
            if (lastDay > 0 && gap > 0)
                for (int i = lastDay + 1; i <= lastDay + gap; ++i)
                    cfz[i - 1] = u'1';
            gap = 0;
            lastDay = d;
        } else if (oKJ->isbetriebsorschliesstag(d)) {
            // A working day without absence ends the run, so nothing is bridged across it.
            lastDay = gap = 0;
        } else if (lastDay > 0) {
            ++gap;
        }
    }
    // Blanking waits until here because the marking above tests the same hours. The month hours in
    // apers stay as they are.
    for (int d = 1; d <= cfz.size(); ++d)
        if (cfz.at(d - 1) == u'1')
            afkstd[size_t(d)][p] = aekstd[size_t(d)][p] = 0;
    afehlzeiten[p] = cfz;
}

// Returns the plain absence marks without changing the object: no check for registered hours, no
// bridging and no blanking as in getpersonfehlzeiten. oKJ must already be set to the wanted year.
QString boanstellungsdaten::setpersonfehlzeiten(qint64 adrnr) const
{
    QString cfz(oKJ->ntage, u' ');
    QueryResult rows;
    // Absences that cannot be read mark no day; the reader has told it.
    if (readfehlzeiten(adrnr, oKJ->dkitajahrbeg, oKJ->dkitajahrend, rows) == ReadOutcome::Rows)
        for (int r = 0; r < rows.size(); ++r) {
            const QDate e0 = rows.value(r, QStringLiteral("enddat")).toDate();
            const QDate first =
                std::max(rows.value(r, QStringLiteral("beginndat")).toDate(), oKJ->dkitajahrbeg);
            const QDate last = e0.isValid() ? std::max(first, std::min(e0, oKJ->dkitajahrend)) : first;
            for (int d = dayOf(first); d > 0 && d <= dayOf(last); ++d)
                cfz[d - 1] = u'1';
        }
    return cfz;
}

// Checks each day of the year for a shortfall and writes one character per day into cfehltage. It
// uses agstd, so getkitajahrpersonal has to have run for the same year.
void boanstellungsdaten::getkitajahrfehltage(int year, bobelegungsdaten &obd)
{
    getersatzkraeftestunden(year);
    afz.assign(size_t(nabrtage) + 1, {});
    cfehltage.clear();
    bobuchungsfaktoren &bf = *obd.obf;
    // The quota's minimum and the qualified share follow the facility kind, as in the
    // settlement period's day check.
    const double minQuota = bf.getmindestfachkraftquote();
    const double share = minQuota < 50.0 ? 0.33 : 0.5;
    int month = -1, run = 0;
    double minR = 0, S = 0, SF = 0, K = 0, weighted = 0, quotaHours = 0;
    for (int d = 1; d <= oKJ->ntage; ++d) {
        // Up to 2007 only days of the kind "." are checked. The others still add a space, so that
        // character d - 1 keeps belonging to day d.
        if (oKJ->gettagart(d) != u"." && year <= 2007) {
            cfehltage += u' ';
            continue;
        }
        const int m = monthOf(oKJ->dkitajahrbeg.addDays(d - 1));
        // The booking values are the same for a whole month and are fetched only when it changes;
        // -1 forces this on the first day.
        if (m != month) {
            month = m;
            minR = bf.getminas(year, m);
            weighted = obd.stunden(m, StdCol::Gewichtet);
            quotaHours = obd.stunden(m, StdCol::GewichtetFk);
            // With 440 weighted hours and a minimum ratio of 11, S is 440 * 5 / 11 = 200. With 440
            // quota hours and a share of 0.5, SF is 100. A ratio of 0 gives 0 and avoids the
            // division.
            S = minR > 0 ? weighted * 5 / minR : 0;
            SF = minR > 0 ? quotaHours * 5 / minR * share : 0;
            K = obd.kinder(m, KiCol::Kinder);
        }
        // F holds the qualified hours of regular and replacement staff; G adds the E hours of
        // both.
        const double F = agstd[size_t(d)][1] + aestd[size_t(d)][1];
        const double G = F + agstd[size_t(d)][2] + aestd[size_t(d)][2];
        const double ratio = bf.getanstellungsschluessel(G, weighted);
        const double quota = bf.getfachkraftquote(F, quotaHours, year, m);
        cfehltage += detail::shortfallDay(afz[size_t(d)], ratio, quota, minR, minQuota, K, S, G, SF, F, run)
                         ? u'1'
                         : u' ';
    }
    // Gaps of up to four operating days between shortfall days are bridged.
    cfehltage = detail::bridgeShortfallGaps(cfehltage, *oKJ);
}

// Needs current values in awostunden, so sumkitajahrwochenstunden comes first. Rows 1 to 12 are
// the months, row 13 the mean of the months, and row 14 a yearly value on another basis.
// Everything is cleared at the start because the method can run twice for one year.
void boanstellungsdaten::getkitajahrfaktoren(int year, bobelegungsdaten &obd)
{
    bobuchungsfaktoren &bf = *obd.obf;
    aminpstd.fill(0);
    aas.fill(0);
    afq.fill(0);
    afqalt.fill(0);
    for (auto &r : aminpstdfk)
        r.fill(0);
    afoerd.fill(QString());
    for (auto &r : afi)
        r.fill(QString());
    double sumAs = 0, sumQ = 0, sumAlt = 0;
    std::array<double, 5> sumFk{};
    for (int m = 1; m <= 12; ++m) {
        const auto &w = awostunden[size_t(m)];
        // Columns 1 and 2 are computed with month 0, columns 3 and 4 with the month itself. The
        // odd columns use GewichtetFk, the even ones GewichtetFkFerien.
        aminpstdfk[size_t(m)][1] = bf.getminfkstd(obd.stunden(m, StdCol::GewichtetFk), year, 0);
        aminpstdfk[size_t(m)][2] = bf.getminfkstd(obd.stunden(m, StdCol::GewichtetFkFerien), year, 0);
        aminpstdfk[size_t(m)][3] = bf.getminfkstd(obd.stunden(m, StdCol::GewichtetFk), year, m);
        aminpstdfk[size_t(m)][4] = bf.getminfkstd(obd.stunden(m, StdCol::GewichtetFkFerien), year, m);
        aminpstd[size_t(m)] = bf.getminpersstd(obd.stunden(m, StdCol::Gewichtet), year, m);
        aas[size_t(m)] = bf.getanstellungsschluessel(w[1], obd.stunden(m, StdCol::Gewichtet));
        afq[size_t(m)] = bf.getfachkraftquote(w[2], obd.stunden(m, StdCol::GewichtetFk), year, m);
        // The comparison quota changes its basis with the year: from 2010 other booking hours
        // under the year's own rules, before that the same hours under the rules of 2007.
        afqalt[size_t(m)] =
            year >= 2010
                ? bf.getfachkraftquote(w[2], obd.stunden(m, StdCol::GewichtetOhneIntegration), year, m)
                : bf.getfachkraftquote(w[2], obd.stunden(m, StdCol::GewichtetFk), 2007, m);
        sumAs += aas[size_t(m)];
        // Care year 2012 averages the quotas at the ratio of 11.0; the months keep their own.
        sumQ += year == 2012 ? bf.getfachkraftquote(w[2], obd.stunden(m, StdCol::GewichtetFk), 11, m)
                             : afq[size_t(m)];
        sumAlt += afqalt[size_t(m)];
        for (size_t c = 1; c <= 4; ++c)
            sumFk[c] += aminpstdfk[size_t(m)][c];
    }
    const int s = obd.nsumidx;
    if (sumAs > 0)
        aas[13] = sumAs / 12;
    // Row 14 is the ratio of the yearly values, while row 13 is the mean of twelve ratios. The two
    // differ as soon as the months are uneven.
    aas[14] = bf.getanstellungsschluessel(awostunden[13][1], obd.stunden(s, StdCol::GewichtetFerien));
    afq[13] = sumQ / 12;
    afq[14] = bf.getfachkraftquote(awostunden[13][2], obd.stunden(s, StdCol::GewichtetFkFerien), year, 13);
    if (sumAlt > 0)
        afqalt[13] = sumAlt / 12;
    for (size_t c = 1; c <= 4; ++c)
        if (sumFk[c] > 0)
            aminpstdfk[13][c] = sumFk[c] / 12;
    // Row 14 shows the means of the GewichtetFkFerien columns in the places of columns 1 and 3.
    aminpstdfk[14][1] = aminpstdfk[13][2];
    aminpstdfk[14][3] = aminpstdfk[13][4];
}

// Fills staff shortages of a month with the hours of employments that ended with the month before.
// It changes the month columns in apers, so on a true result the caller must sum and compute the
// factors again.
bool boanstellungsdaten::getkitajahrnachlaufstunden()
{
    bool taken = false;
    for (int m = 1; m <= 12; ++m) {
        // Missing total and qualified hours of the month; a surplus counts as 0.
        double dp = std::max(0.0, aminpstd[size_t(m)] - awostunden[size_t(m)][1]);
        double df = std::max(0.0, aminpstdfk[size_t(m)][3] - awostunden[size_t(m)][2]);
        // The first pass covers missing qualified hours and takes F employments only. The second
        // covers what is still missing in total and takes either class.
        for (int pass = 0; pass < 2; ++pass) {
            const bool qualified = pass == 0;
            if ((qualified && df <= 0) || (!qualified && dp <= 0))
                continue;
            for (int p = 1; p <= nperscount; ++p) {
                auto &nl = apersnl[size_t(p)];
                auto &a = apers[size_t(p)];
                const double after = nl[size_t(m + 12)].toDouble();
                // Only the gain over the hours the person already has counts. With 30 hours before
                // and 20 now, d is 10; a shortage of 6 is then covered, and the person still gets
                // the full 30.
                const double d = after - a[size_t(m + 12)].toDouble();
                if (after <= 0 || d <= 0 || (qualified && nl[size_t(m)].toString() != u"F"))
                    continue;
                // The old employment replaces the class and hours of the month, it is not added to
                // them.
                a[size_t(m)] = nl[size_t(m)];
                a[size_t(m + 12)] = after;
                // Marks the carried hours as used, so that neither the second pass nor a later
                // call takes them again.
                nl[size_t(m + 12)] = 0.0;
                taken = true;
                // Qualified hours also count toward the total, so the first pass lowers both
                // shortages.
                dp = std::max(0.0, dp - d);
                if (qualified)
                    df = std::max(0.0, df - d);
                // Stops once the shortage is covered. Persons are tried in row order, so those
                // with lower address numbers are credited first.
                if ((qualified && df <= 0) || (!qualified && dp <= 0))
                    break;
            }
        }
    }
    return taken;
}

// Uses the results of getkitajahrfaktoren and the month sums, so it has to run after them.
void boanstellungsdaten::getkitajahrlandfaktoren(int year, bobelegungsdaten &obd)
{
    bobuchungsfaktoren &bf = *obd.obf;
    aasland.fill(0);
    afqland.fill(0);
    aminpstdfkland.fill(0);
    double sa = 0, sq = 0, sf = 0;
    for (int m = 1; m <= 12; ++m) {
        const size_t i = size_t(m);
        // Up to 2011 the rural basis applies only to months with fewer children than the limit; a
        // month exactly at the limit does not qualify. Other months stay 0 but still count in the
        // division by 12 below.
        if (year <= 2011 && obd.kinder(m, KiCol::Kinder) < bf.getmaxlandkinder(year, m)) {
            aasland[i] = bf.getanstellungsschluessel(awostunden[i][1], obd.stunden(m, StdCol::StundenLand));
            afqland[i] = bf.getfachkraftquote(awostunden[i][2], obd.stunden(m, StdCol::StundenLand), year, m);
            aminpstdfkland[i] = bf.getminfkstd(obd.stunden(m, StdCol::StundenLand), year, m);
        } else if (year == 2012) {
            aasland[i] = aas[i];
            // 11 is passed in place of the year, as for the yearly average of 2012 in
            // getkitajahrfaktoren.
            afqland[i] = bf.getfachkraftquote(awostunden[i][2], obd.stunden(m, StdCol::GewichtetFk), 11, m);
            aminpstdfkland[i] = aminpstdfk[i][1];
        } else if (year > 2012) {
            // After 2012 the rural values equal the general ones.
            aasland[i] = aas[i];
            afqland[i] = afq[i];
            aminpstdfkland[i] = aminpstdfk[i][3];
        }
        sa += aasland[i];
        sq += afqland[i];
        sf += aminpstdfkland[i];
    }
    if (sa > 0)
        aasland[13] = sa / 12;
    if (sq > 0)
        afqland[13] = sq / 12;
    if (sf > 0)
        aminpstdfkland[13] = sf / 12;
}

// Fills per month the status (column 1), the codes (2), the funding text (3), the reasons (4) and
// the answer (5), and the mark in afoerd. cvmstatus is the status of the month before the first
// one, as each month's result depends on its predecessor.
void boanstellungsdaten::getkitajahrfoerderinfo(int year, bobelegungsdaten &obd, const QString &cvmstatus)
{
    bobuchungsfaktoren &bf = *obd.obf;
    for (auto &r : afi)
        r.fill(QString());
    QString vs = cvmstatus;
    double vb = 0;
    const bool transition = engineopt::lurbisaug2013();
    for (int m = 1; m <= 12; ++m) {
        auto &f = afi[size_t(m)];
        // A month without children leaves vs and vb alone, so the next month is compared with the
        // last one that had children.
        if (obd.kinder(m, KiCol::Kinder) == 0) {
            f[3] = QStringLiteral("Keine Kinder in der Einrichtung");
            continue;
        }
        const double minR = bf.getminas(year, m);
        const double as = aas[size_t(m)];
        // A higher ratio is the worse one: more booked hours for each staff hour.
        if (as > minR) {
            addText(f[2], QStringLiteral("AS"));
            addText(f[4], QStringLiteral("Mindestanstellungsschlüssel nicht eingehalten"));
        } else if (year > 2011 && as > 11.0 && ((m > 4 && !transition) || year > 2012)) {
            // Example for 2012 with a ratio of 11.3 below the year's minimum limit: month 3 gets
            // "A§", and month 5 gets "A?" unless the transition option is on, which keeps "A§" for
            // the whole year. After 2012 it is "A?" in every month.
            addText(f[2], QStringLiteral("A?"));
            addText(f[4], QStringLiteral(
                              "Mindestanstellungsschlüssel von 11.0 nicht eingehalten (ggf. Ausnahme nach "
                              "§22 AVBayKiBiG möglich)"));
        } else if (year > 2011 && as > 11.0) {
            addText(f[2], QStringLiteral("A§"));
            addText(f[4], transition
                              ? QStringLiteral("Mindestanstellungsschlüssel von 11.0 nicht eingehalten "
                                               "(Übergangsfrist bis 31. August 2013)")
                              : QStringLiteral("Mindestanstellungsschlüssel von 11.0 nicht eingehalten "
                                               "(Übergangsfrist bis 31. Dezember 2012)"));
        }
        if (afq[size_t(m)] < 50.0) {
            addText(f[2], QStringLiteral("FQ"));
            addText(f[4], QStringLiteral("Fachkraftquote nicht eingehalten"));
        }
        // Rounded so that tiny differences in the sums do not count as an increase in bookings.
        const double mb = round2(obd.stunden(m, StdCol::Gewichtet));
        QString status;
        // A missed condition cuts funding only if bookings rose or the previous month was already
        // cut. Met at 400 hours, then missed at 400: no cut. Missed at 410: cut. Missed at 405:
        // still cut, as the status carries on. vb starts at 0, so a miss in the first month with
        // bookings is cut at once.
        if ((as > minR || afq[size_t(m)] < 50.0) && (mb > vb || vs == u"K")) {
            status = QStringLiteral("K");
            f[3] = mb > vb && m > 1
                       ? QStringLiteral("Förderkürzung wahrscheinlich (Buchungserhöhung in diesem Monat)")
                       : QStringLiteral("Förderkürzung (Fördervoraussetzungen nicht erfüllt)");
        } else {
            f[3] = f[2].contains(u'A') || f[2].contains(u'F')
                       ? QStringLiteral("Förderung")
                       : QStringLiteral("Förderung (Alle Voraussetzungen "
                                        "erfüllt)");
        }
        f[1] = status;
        // Stored before the check below, so a cut for too few longer bookings does not carry into
        // the next month.
        vs = status;
        vb = mb;
        // Exactly 50 percent is not enough. This check overrides the status and the funding text
        // set above.
        if (!(obd.kinder(m, KiCol::AnteilUeberDreiStunden) > 50.0)) {
            f[1] = QStringLiteral("K");
            addText(f[2], QStringLiteral("G3"));
            f[3] = QStringLiteral("Förderkürzung (Fördervoraussetzungen nicht erfüllt)");
            addText(f[4], QStringLiteral(
                              "Mehr als die Hälfte der Kinder müssen eine Buchungszeitkategorie '>3 bis 4 "
                              "Stunden' oder höher haben!"));
        }
        if (f[1] == u"K") {
            f[5] = QStringLiteral("NEIN");
            afoerd[size_t(m)] = QStringLiteral("N");
        } else {
            afoerd[size_t(m)] = QStringLiteral("J");
            // "möglich" is given only if "A?" is the month's sole code.
            f[5] = f[2] == u"A?" && year > 2011 ? QStringLiteral("möglich") : QStringLiteral("JA");
        }
    }
}

// The result of getkitajahrpersonal is not tested: sums and factors run even without staff, so no
// values of an earlier year remain.
bool boanstellungsdaten::getkitajahranstelldaten(int year, bobelegungsdaten &obd)
{
    getkitajahrpersonal(year);
    sumkitajahrwochenstunden();
    getkitajahrfaktoren(year, obd);
    // The carry-over changes apers and therefore comes last in the condition, reached only from
    // 2010 on and with the option set. Sums and factors are repeated because both still rest on
    // the old month hours.
    if (year > 2009 && engineopt::flag(opt::analysemitfolgemonat) && getkitajahrnachlaufstunden()) {
        sumkitajahrwochenstunden();
        getkitajahrfaktoren(year, obd);
    }
    return nperscount > 0;
}

// Reads the staff of a reference date into amab, one row per person. Returns false if the read
// fails or finds nobody.
bool boanstellungsdaten::getanstellungsdaten(const QDate &ref, qint64 grunr)
{
    nmabcount = 0;
    // Row 0 is a placeholder, so that persons count from 1.
    amab.assign(1, {});
    oAR.ngrunr = grunr;
    oAR.setmanbereichsfilter(lmanbereichsfilter, nmbnr);
    const QString cursorName = QStringLiteral("curfundingmab");
    const bool read = oAR.readanstellungsdaten(QStringLiteral("ALL"), ref, ref, 0, QString(), {}, cursorName);
    // Reset before the first return, so that the group does not stay set in oAR for a later read.
    oAR.ngrunr = 0;
    Session *s = currentSession();
    if (!read || !s || !s->isOpen())
        return false;
    QueryResult rows;
    const bool listed = cursor::read(s->connection(), cursorName, rows);
    // Dropped before the result is tested, so the cursor also goes away on a failed read.
    // getpersonalwochenstunden uses the same name.
    cursor::drop(s->connection(), cursorName);
    if (!listed)
        return false;
    detail::walkCurrentEmployments(
        rows, ref,
        [&](int r) {
            // Starts a person with "0" as address and employment number, which is what remains if
            // no current employment follows.
            std::array<Value, 12> row;
            row[1] = rows.value(r, QStringLiteral("fname")).toString().trimmed();
            row[2] = QStringLiteral("0");
            row[3] = row[4] = row[5] = row[7] = QString();
            row[6] = QStringLiteral("0");
            row[8] = rows.value(r, QStringLiteral("mbnr1")).toInt();
            row[9] = rows.value(r, QStringLiteral("eintrdatum")).toDate();
            row[10] = rows.value(r, QStringLiteral("austrdat")).toDate();
            row[11] = rows.value(r, QStringLiteral("gebdatum")).toDate();
            amab.push_back(row);
            ++nmabcount;
        },
        [&](int r) {
            // Completes the row the first callback has just added, so it relies on being called
            // after it for the same person.
            auto &row = amab.back();
            row[2] = QString::number(rows.value(r, QStringLiteral("adrnr")).toInt());
            row[3] = rows.value(r, QStringLiteral("zeiten")).toString();
            row[4] = getAnstellFEZ(rows.value(r, QStringLiteral("qualifik")).toString());
            // The reader has put the creditable and area hours into arbzeit.
            row[5] = YToC(Value(Money::fromDouble(rows.value(r, QStringLiteral("arbzeit")).toDouble())));
            row[6] = QString::number(rows.value(r, QStringLiteral("idnr")).toInt());
            row[7] = rows.value(r, QStringLiteral("ersatzkr")).toBool() ? QStringLiteral("E") : QString();
        });
    return nmabcount > 0;
}

// Sums the target hours in total and for the F and E groups. They are set to 0 first and stay so
// if the read fails.
void boanstellungsdaten::getpersonalwochenstunden(const QDate &ref, qint64 grunr)
{
    nwochenstundensoll = nfkwochenstundensoll = nekwochenstundensoll = 0;
    // The read takes the reference date, but the employments are judged at the end of its month:
    // 10 April is checked as 30 April.
    const QDate check(ref.year(), ref.month(), ref.daysInMonth());
    oAR.ngrunr = grunr;
    oAR.setmanbereichsfilter(lmanbereichsfilter, nmbnr);
    const QString cursorName = QStringLiteral("curfundingmab");
    const bool read = oAR.readanstellungsdaten(QStringLiteral("PP"), ref, ref, 0, QString(), {}, cursorName);
    oAR.ngrunr = 0;
    Session *s = currentSession();
    if (!read || !s || !s->isOpen())
        return;
    QueryResult rows;
    const bool listed = cursor::read(s->connection(), cursorName, rows);
    cursor::drop(s->connection(), cursorName);
    if (!listed)
        return;
    detail::walkCurrentEmployments(
        rows, check, [](int) {},
        [&](int r) {
            detail::addQualifiedHours(rows.value(r, QStringLiteral("qualifik")).toString(),
                                      rows.value(r, QStringLiteral("arbzeit")).toDouble(), cfkids, cekids,
                                      nwochenstundensoll, nfkwochenstundensoll, nekwochenstundensoll);
        });
}

// Works out the actual hours from the time patterns and classes in amab, so it has to be called
// again after those rows change. Rows marked E in column 7, the replacement staff, are left out.
void boanstellungsdaten::calcanstellungsdaten()
{
    nwochenstundenist = nfkwochenstundenist = nekwochenstundenist = 0;
    for (int i = 1; i <= nmabcount && size_t(i) < amab.size(); ++i) {
        const auto &r = amab[size_t(i)];
        if (r[7].toString() != u"E")
            detail::addClassHours(r[3].toString(), r[4].toString(), nwochenstundenist, nfkwochenstundenist,
                                  nekwochenstundenist);
    }
}

bool boanstellungsdaten::writexml(const QString &file)
{
    return detail::writeStaffPlan(file, detail::staffPlanRows(amab, nmabcount), true);
}

bool boanstellungsdaten::readxml(const QString &file)
{
    const int n = detail::readStaffPlanInto(file, true, amab, nmabcount);
    // A negative count is a failed read and leaves the actual hours as they were. An empty plan
    // recomputes them and still returns false.
    if (n < 0)
        return false;
    calcanstellungsdaten();
    return n > 0;
}

int boanstellungsdaten::getmabidxofadrnr(qint64 adrnr) const
{
    return detail::staffRowOfAddress(amab, nmabcount, adrnr);
}

} // namespace kita
