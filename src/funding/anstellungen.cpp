/*
 * Registers employments as numbered rows and derives from each a status and counted hours per
 * month, then merges the rows of one person into a single result per month. dimanstellarray has to
 * size the arrays before registeranstellung fills rows, and finalizeanstellungen then takes a
 * contiguous range of them. Each row passes through the same steps: clip the dates, count work and
 * absence days, assign the statuses. These steps share the current row in naidx and the end of the
 * range in nendidx, since a row also looks at the later rows of the same range.
 */
#include "funding/anstellungen.h"

#include "funding/anstellungsdaten.h"
#include "kitayear/kitajahr.h"
#include "util/strings.h"

#include <algorithm>

namespace kita {

namespace {

// Counting of the 42-day rule and of the begin rules starts with this day.
const QDate kRuleStart(2017, 1, 1);

// Zero hours print as an empty column in the dump.
QString hoursText(double h)
{
    return h == 0.0 ? QString() : QString::number(h, 'f', 2).replace(u'.', u',');
}

// One extra row and column let rows and months be indexed from 1. Assigning also wipes whatever
// the array held.
template <class T> void dim(std::vector<std::vector<T>> &a, int rows, int cols, const T &v)
{
    a.assign(size_t(rows) + 1, std::vector<T>(size_t(cols) + 1, v));
}

} // namespace

// Starts a new register: earlier rows, results and protocol lines are gone afterwards. No rows are
// allowed, but there is at least one month.
void boanstellungen::dimanstellarray(int ncount, int nmonate)
{
    nmaxcount = qMax(0, ncount);
    nabrmonate = qMax(1, nmonate);
    adata.assign(size_t(nmaxcount) + 1, Row());
    dim(astundennachanstellung, nmaxcount, nabrmonate, 0.0);
    dim(astundenohnekuerzung, nmaxcount, nabrmonate, 0.0);
    dim(astundengefoerdert, nmaxcount, nabrmonate, 0.0);
    dim(aarbeitstage, nmaxcount, nabrmonate, 0);
    dim(abetriebstage, nmaxcount, nabrmonate, 0);
    dim(abetriebstagenachanstellung, nmaxcount, nabrmonate, 0);
    dim(afehltagemonatsbeginn, nmaxcount, nabrmonate, 0);
    dim(afehltagemonatsende, nmaxcount, nabrmonate, 0);
    dim(astatus, nmaxcount, nabrmonate, QString());
    aaquali.assign(size_t(nmaxcount) + 1, QString());
    astatuserg.assign(size_t(nabrmonate) + 1, QString());
    aqualierg.assign(size_t(nabrmonate) + 1, QString());
    astderg.assign(size_t(nabrmonate) + 1, 0.0);
    astdarbzeiterg.assign(size_t(nabrmonate) + 1, 0.0);
    nanstellcount = 0;
    aprotokoll.clear();
}

// Returns the row number that finalizeanstellungen expects, or 0 if nothing was stored. An
// employment that ended before the rules start is dropped without a trace; a full register leaves
// a protocol line. nidx is the caller's own index into the absence strings of oad, not the row
// number.
int boanstellungen::registeranstellung(int nidx, const QDate &beg, const QDate &end, double std,
                                       const QString &quali, const QString &zeiten, bool beginninzr,
                                       const QString &beginnmode, const QString &endmode)
{
    if (end < kRuleStart)
        return 0;
    if (nanstellcount >= nmaxcount) {
        // A protocol line in place of a dialog: a batch run must not wait for a click.
        aprotokoll << QStringLiteral("Anstellung kann nicht mehr registriert werden!");
        return 0;
    }
    ++nanstellcount;
    adata[size_t(nanstellcount)] = Row{beg, end, std, quali, zeiten, beginninzr, beginnmode, endmode, nidx};
    return nanstellcount;
}

// Clears the results before checking the range, so an invalid range leaves empty months and not
// those of the previous person.
void boanstellungen::finalizeanstellungen(int nbegidx, int nendidx)
{
    std::fill(astatuserg.begin(), astatuserg.end(), QString());
    std::fill(aqualierg.begin(), aqualierg.end(), QString());
    std::fill(astderg.begin(), astderg.end(), 0.0);
    std::fill(astdarbzeiterg.begin(), astdarbzeiterg.end(), 0.0);
    cdumpstr.clear();
    if (nbegidx <= 0 || nbegidx > nendidx || nendidx > nanstellcount)
        return;
    // Runs from the last row to the first because a row reads the day counts of the later rows,
    // which must be ready by then.
    for (int r = nendidx; r >= nbegidx; --r) {
        processanstellung(r, nendidx);
        if (ldump)
            dumpanstellarray();
    }
    for (int r = nendidx; r >= nbegidx; --r)
        condensemonatswerte(r);
    if (ldump)
        dumpmonatswerte();
}

void boanstellungen::processanstellung(int aidx, int endidx)
{
    const Row &row = adata[size_t(aidx)];
    if (ldump)
        cdumpstr += QStringLiteral("Anstellung von ") + row.beg.toString(QStringLiteral("dd.MM.yyyy")) +
                    QStringLiteral(" bis ") + row.end.toString(QStringLiteral("dd.MM.yyyy")) +
                    QStringLiteral(" mit ") + QString::number(row.std, 'f', 2).replace(u'.', u',') +
                    QStringLiteral(" Stunden (") + row.quali + u'/' + row.beginnmode + u'/' + row.endmode +
                    QStringLiteral(")\r");
    naidx = aidx;
    nendidx = endidx;
    // Mode "N" takes no part: its day counts and statuses stay at zero and empty, so neither the
    // other rows nor the merging pick anything up from it.
    if (row.beginnmode == u"N")
        return;
    initanstelldaten(row.beg, row.end, row.std, row.quali);
    // Without an owner or a matching index the string is empty, and then no day counts as absent.
    cfehlzeiten = oad && row.nidx > 0 && row.nidx < int(oad->afehlzeiten.size())
                      ? oad->afehlzeiten[size_t(row.nidx)]
                      : QString();
    // The day counts must exist before the statuses, which are decided from them.
    setarbeitsundfehltage();
    setanstellmonatswerte(row.beginninzr, row.beginnmode, row.endmode);
}

void boanstellungen::initanstelldaten(const QDate &beg, const QDate &end, double std, const QString &quali)
{
    aaquali[size_t(naidx)] = quali;
    danstellbeg = std::max(beg, kRuleStart);
    danstellend = end;
    // The clamp keeps both months valid as array indexes, even if the employment reaches beyond
    // the period.
    nanstellbegmon = qBound(1, okj->getmonatimkitajahr(danstellbeg, true), nabrmonate);
    nanstellendmon = qBound(1, okj->getmonatimkitajahr(danstellend, true), nabrmonate);
    narbstd = std;
    for (int m = nanstellbegmon; m <= nanstellendmon; ++m)
        astundennachanstellung[size_t(naidx)][size_t(m)] = std;
}

// One character per day of the year, day 1 at position 0, with "1" for absent. Days beyond the
// string count as present.
bool boanstellungen::isfehltag(int tag) const
{
    return tag >= 1 && tag <= cfehlzeiten.size() && cfehlzeiten.at(tag - 1) == u'1';
}

// Month-end absence count held by the owner; a missing owner or month gives 0.
int boanstellungen::ownerMonthEnd(int mon) const
{
    if (!oad || mon < 1 || mon >= int(oad->afehltagemonatsende.size()))
        return 0;
    return oad->afehltagemonatsende[size_t(mon)];
}

// Finds for each month the worked days (w), the absence days before the first worked day (s) and
// those since the last one (e). If a month opens on a Thursday with two absent days and a weekend
// and work resumes on Monday, s is 4 and e falls back to 0. In a month without work both keep
// running to its end.
void boanstellungen::setarbeitsundfehltage()
{
    const size_t r = size_t(naidx);
    int carried = nanstellbegmon > 1 ? ownerMonthEnd(nanstellbegmon - 1) : 0;
    for (int m = nanstellbegmon; m <= nanstellendmon; ++m) {
        int betriebstage = 0, inside = 0, w = 0, s = 0, e = 0;
        // The month's days walked by their day numbers, compared with the employment's
        // dates as such: asked for every month of every employment.
        const qint64 first = okj->geterstertagimkitamonat(m).toJulianDay();
        const qint64 last = okj->getletztertagimkitamonat(m).toJulianDay();
        const qint64 beg = danstellbeg.toJulianDay(), end = danstellend.toJulianDay();
        for (qint64 jd = first; jd <= last; ++jd) {
            const int tag = okj->gettagimkitajahr(QDate::fromJulianDay(jd));
            // Closing days count for the employment like operating days, but betriebstage takes
            // operating days only.
            if (okj->isbetriebsorschliesstag(tag)) {
                if (okj->isbetriebstag(tag))
                    ++betriebstage;
                if (jd >= beg && jd <= end) {
                    ++inside;
                    if (isfehltag(tag)) {
                        ++e;
                        if (w == 0)
                            ++s;
                    } else {
                        ++w;
                        e = 0;
                    }
                } else {
                    // Operating and closing days outside the employment count as absence, so a
                    // start in mid-month produces absence days at its beginning.
                    ++e;
                    if (w == 0)
                        ++s;
                }
            } else if (w == 0) {
                // Other days, such as weekends, only prolong an absence that is already running,
                // be it from this month or carried over from the one before; they never start one.
                if (carried > 0 || s > 0) {
                    ++s;
                    ++e;
                }
            } else if (e > 0) {
                ++e;
            }
        }
        abetriebstage[r][size_t(m)] = betriebstage;
        abetriebstagenachanstellung[r][size_t(m)] = inside;
        aarbeitstage[r][size_t(m)] = w;
        afehltagemonatsbeginn[r][size_t(m)] = s;
        // The owner's count wins if it is higher, and a positive value lets the next month's
        // opening weekend continue the absence.
        e = std::max(e, ownerMonthEnd(m));
        afehltagemonatsende[r][size_t(m)] = e;
        carried = e;
    }
}

// Walks the months and picks one status each; the order of the branches is their priority.
// Statuses with an "F" count as funded, those with a "K" do not. flagbeg and flaghalf make the
// next month prove that at least half of it was worked, and flag42 blocks funding until work
// resumes.
void boanstellungen::setanstellmonatswerte(bool beginninzr, const QString &beginnmode, const QString &endmode)
{
    const size_t r = size_t(naidx);
    int carried = nanstellbegmon > 1 ? ownerMonthEnd(nanstellbegmon - 1) : 0;
    bool flag42 = false;
    bool flagbeg = beginninzr && beginnmode == u"B";
    bool flaghalf = flagbeg;
    for (int m = nanstellbegmon; m <= nanstellendmon; ++m) {
        const int w = aarbeitstage[r][size_t(m)];
        const int o = abetriebstage[r][size_t(m)];
        // Doubling avoids a division: of 21 operating days, 11 worked days are enough (22 >= 21)
        // and 10 are not.
        const bool half = o > 0 && 2 * w >= o;
        // Absence reaching into this month: 40 days carried over plus 2 at the start make 42 and
        // lead to "F4" below.
        const int n = carried + getfehltagemonatsanfang(m);
        const bool last = m == nanstellendmon && danstellend < okj->dkitajahrend;
        QString status;
        // Mode "1" holds back the first month, mode "2" the first two.
        if (beginninzr && ((m == nanstellbegmon && (beginnmode == u"1" || beginnmode == u"2")) ||
                           (m == nanstellbegmon + 1 && beginnmode == u"2"))) {
            status = m == nanstellbegmon ? QStringLiteral("K1") : QStringLiteral("K2");
        } else if (last && endmode == u"V") {
            // Goes before the absence rules, so an end with mode "V" is never funded in its last
            // month.
            status = QStringLiteral("KL");
        } else if (flaghalf) {
            if (half) {
                status = flagbeg ? QStringLiteral("FB") : QStringLiteral("FW");
                flag42 = false;
            } else {
                status = flagbeg ? QStringLiteral("KB") : QStringLiteral("K4");
            }
        } else if (flag42) {
            // Reached once the half-month test has failed. A possible run is "F4" with less than
            // half worked, "K4", "K0" while nobody works, then "FM" in the first month with a
            // worked day.
            if (w > 0) {
                status = QStringLiteral("FM");
                flag42 = false;
            } else {
                status = QStringLiteral("K0");
            }
        } else if (n >= 42) {
            // The month in which the limit is reached is itself still funded; the block starts
            // with the next one, and only if less than half of this month was worked.
            status = QStringLiteral("F4");
            if (!half)
                flag42 = flaghalf = true;
        } else {
            status = last ? QStringLiteral("FL") : QStringLiteral("F ");
        }
        // The half-month test applies to one month only. "F4" is exempt because it has just set
        // the flag for the month to come.
        if (flaghalf && status != u"F4")
            flagbeg = flaghalf = false;
        setmonatsstatus(m, status);
        carried = getfehltagevormonat(m, n);
    }
    setanstellungsendmonate(endmode, carried);
}

// The full hours are kept for any status, the funded ones only for a status with an "F"; otherwise
// they stay at the 0 from dimanstellarray.
void boanstellungen::setmonatsstatus(int monat, const QString &status)
{
    const size_t r = size_t(naidx), m = size_t(monat);
    astatus[r][m] = status;
    astundenohnekuerzung[r][m] = narbstd;
    if (status.contains(u'F'))
        astundengefoerdert[r][m] = narbstd;
}

// Extends funding by one month (mode "1") or two (mode "2") after the end, as long as the absence
// stays below 42 days. With 5 days carried and a first month of 30 the sum is 35 and "F2" follows;
// with 12 carried it is 42 and only "F1" is set.
void boanstellungen::setanstellungsendmonate(const QString &endmode, int ftvormonat)
{
    if (nanstellendmon >= nabrmonate || (endmode != u"1" && endmode != u"2"))
        return;
    int a = ftvormonat;
    if (astatus[size_t(naidx)][size_t(nanstellendmon)] == u"F4" || a >= 42)
        return;
    setmonatsstatus(nanstellendmon + 1, QStringLiteral("F1"));
    a += okj->gettagedesmonats(nanstellendmon + 1);
    if (nanstellendmon + 1 < nabrmonate && endmode == u"2" && a < 42)
        setmonatsstatus(nanstellendmon + 2, QStringLiteral("F2"));
}

// Takes the shortest opening absence among this row and the later ones, since work in a parallel
// employment ends the absence. Rows without a worked day are left out, as their zero for an
// uncovered month would win the minimum.
int boanstellungen::getfehltagemonatsanfang(int mon) const
{
    const size_t m = size_t(mon);
    int v = afehltagemonatsbeginn[size_t(naidx)][m];
    for (int r = naidx + 1; r <= nendidx; ++r)
        if (aarbeitstage[size_t(r)][m] > 0 && afehltagemonatsbeginn[size_t(r)][m] < v)
            v = afehltagemonatsbeginn[size_t(r)][m];
    return v;
}

// Later rows can only lower the count with a positive value; a zero is passed over because months
// that a row does not cover hold zero too.
int boanstellungen::getfehltagemonatsende(int mon) const
{
    const size_t m = size_t(mon);
    int v = afehltagemonatsende[size_t(naidx)][m];
    for (int r = naidx + 1; r <= nendidx; ++r) {
        const int x = afehltagemonatsende[size_t(r)][m];
        if (x > 0 && x < v)
            v = x;
    }
    return v;
}

// Absence to carry into the next month. If any of the rows worked, only the days since then
// matter; otherwise the whole sum goes on, so 10 carried days and a month of 30 become 40.
int boanstellungen::getfehltagevormonat(int mon, int fehltage) const
{
    const size_t m = size_t(mon);
    bool worked = aarbeitstage[size_t(naidx)][m] > 0;
    for (int r = naidx + 1; r <= nendidx && !worked; ++r)
        worked = aarbeitstage[size_t(r)][m] > 0;
    return worked ? getfehltagemonatsende(mon) : fehltage;
}

// Merges one row into the person's result. A funded status replaces an unfunded one, and among
// funded ones the higher hours win. On equal hours the status already there stays, and that is the
// later row, as rows arrive from last to first.
void boanstellungen::condensemonatswerte(int aidx)
{
    const size_t r = size_t(aidx);
    for (int mon = 1; mon <= nabrmonate; ++mon) {
        const size_t m = size_t(mon);
        const QString &st = astatus[r][m];
        if (!st.isEmpty() && (astatuserg[m].isEmpty() || !astatuserg[m].contains(u'F') ||
                              (st.contains(u'F') && astundengefoerdert[r][m] > astderg[m]))) {
            astatuserg[m] = st;
            astderg[m] = astundengefoerdert[r][m];
            aqualierg[m] = aaquali[r];
        }
        // The maximum ignores the status and may come from a different row: 20 funded hours beside
        // 39 unfunded ones give astderg 20 and 39 here.
        astdarbzeiterg[m] = std::max(astdarbzeiterg[m], astundenohnekuerzung[r][m]);
    }
}

void boanstellungen::dumpanstellarray()
{
    const size_t r = size_t(naidx);
    cdumpstr += QStringLiteral("Monat\tQuali\tStundenNachAnstellung\tStundenOhneKuerzung\tStundenGefoerdert\t"
                               "Betriebstage\tBetriebstageNachAnstellung\tArbeitstage\tFehltageMonatsbeginn\t"
                               "FehltageMonatsende\tStatus\r");
    for (int mon = 1; mon <= nabrmonate; ++mon) {
        const size_t m = size_t(mon);
        // The fields must stay in the order of the tab-separated headings above.
        const QStringList f = {QString::number(mon),
                               aaquali[r],
                               hoursText(astundennachanstellung[r][m]),
                               hoursText(astundenohnekuerzung[r][m]),
                               hoursText(astundengefoerdert[r][m]),
                               QString::number(abetriebstage[r][m]),
                               QString::number(abetriebstagenachanstellung[r][m]),
                               QString::number(aarbeitstage[r][m]),
                               QString::number(afehltagemonatsbeginn[r][m]),
                               QString::number(afehltagemonatsende[r][m]),
                               astatus[r][m]};
        cdumpstr += f.join(u'\t') + u'\r';
    }
    cdumpstr += QStringLiteral("\r\r");
}

// Written once per person after all rows are merged, below the tables of the single rows.
void boanstellungen::dumpmonatswerte()
{
    cdumpstr += QStringLiteral("Monat\tQuali\tStundenErgebnis\tStundenArbZeitErgebnis\tStatus\r");
    for (int mon = 1; mon <= nabrmonate; ++mon) {
        const size_t m = size_t(mon);
        cdumpstr += QString::number(mon) + u'\t' + aqualierg[m] + u'\t' + hoursText(astderg[m]) + u'\t' +
                    hoursText(astdarbzeiterg[m]) + u'\t' + astatuserg[m] + u'\r';
    }
}

} // namespace kita
