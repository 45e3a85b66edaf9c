/*
 * Turns staff absences into day strings with one character per day of the care year, '1' for
 * absent and a blank otherwise, clears the hours of those days and derives a status for each
 * month. A second path compares the staff hours of each day with the required ones and records the
 * year's shortfall days in cfehltage. Several work arrays hold one person at a time, so the steps
 * for a person must be finished before the next begins: setmonatsfehltage has to precede
 * setzsfehlmonate, and getkitajahrfehltage has to precede getlastfehltagdistanz.
 */
#include "data/datareader.h"
#include "funding/anstellungsdaten.h"
#include "funding/staffplan_p.h"
#include "kitayear/belegungsdaten.h"
#include "kitayear/buchungsfaktoren.h"
#include "kitayear/kitajahr.h"

#include <algorithm>

namespace kita {

namespace detail {

// Finds entries that begin within the period, with or without an end date, and those that began
// earlier and end on or after its first day. An earlier entry without an end date is not found. A
// null storno counts as not cancelled.
ReadOutcome readStaffAbsences(qint64 nmabnr, const QDate &beg, const QDate &end, QueryResult &rows)
{
    return readDataRows(
        QStringLiteral("te"), QStringLiteral("%d\\termin t"),
        QStringLiteral("t.termid, t.beginndat, t.enddat, t.typ"),
        QStringLiteral("t.adrnr = ? and t.fehlzeit = ? and (t.storno = ? or t.storno is null) and "
                       "((t.beginndat >= ? and t.beginndat <= ?) or (t.beginndat < ? and t.enddat >= ?))"),
        {nmabnr, true, false, beg, end, beg, beg}, QStringLiteral("t.beginndat"), rows);
}

// Reads the absences in one query and splits them by person; nmabnr 0 or less takes all staff. An
// empty result means there are no absences, nullopt that the read failed, so the caller can tell
// the two apart.
std::optional<QHash<qint64, QueryResult>> readStaffAbsencesByStaff(qint64 nmabnr, const QDate &beg,
                                                                   const QDate &end)
{
    QHash<qint64, QueryResult> out;
    QueryResult all;
    const QString period =
        QStringLiteral("t.fehlzeit = ? and (t.storno = ? or t.storno is null) and "
                       "((t.beginndat >= ? and t.beginndat <= ?) or (t.beginndat < ? and t.enddat >= ?))");
    // The condition on adrnr and its parameter are both put in front; the placeholders are filled
    // by position, so the two must move together.
    const bool one = nmabnr > 0;
    switch (readDataRows(QStringLiteral("te"), QStringLiteral("%d\\termin t"),
                         QStringLiteral("t.adrnr, t.termid, t.beginndat, t.enddat, t.typ"),
                         (one ? QStringLiteral("t.adrnr = ? and ") : QString()) + period,
                         (one ? Params{nmabnr} : Params()) + Params{true, false, beg, end, beg, beg},
                         QStringLiteral("t.beginndat"), all)) {
    case ReadOutcome::Failed:
        return std::nullopt;
    case ReadOutcome::None:
        return out;
    case ReadOutcome::Rows:
        break;
    }
    for (auto &row : all.rows) {
        // Column 0 is the adrnr. The rows arrive sorted by begin date and keep that order within
        // each person; the column names are copied along because later lookups go by name.
        QueryResult &mine = out[row.value(0).toInt()];
        if (mine.columns.isEmpty())
            mine.columns = all.columns;
        mine.rows.append(std::move(row));
    }
    return out;
}

} // namespace detail

ReadOutcome boextanstellungsdaten::readfehlzeiten(qint64 nmabnr, const QDate &beg, const QDate &end,
                                                  QueryResult &rows) const
{
    // The stored absences cover exactly the care year, so another period goes to the database. A
    // person missing from them yields an empty result and so None, not a failure.
    if (m_yearabsences && beg == oKJ->dkitajahrbeg && end == oKJ->dkitajahrend) {
        rows = m_yearabsences->value(nmabnr);
        return rows.isEmpty() ? ReadOutcome::None : ReadOutcome::Rows;
    }
    return detail::readStaffAbsences(nmabnr, beg, end, rows);
}

void boextanstellungsdaten::getpersonfehlzeiten(qint64 adrnr, int nidx)
{
    const size_t p = size_t(nidx);
    QString cfz(oKJ->ntage, u' ');
    QueryResult rows;
    // azkstd, askstd and aakstd are indexed by day alone, so they must hold this person's hours
    // when the method is called.
    auto hasHours = [&](int d) {
        const size_t i = size_t(d);
        return afkstd[i][p] > 0 || aekstd[i][p] > 0 || azkstd[i] > 0 || askstd[i] > 0 || aakstd[i] > 0;
    };
    const ReadOutcome read = readfehlzeiten(adrnr, oKJ->dkitajahrbeg, oKJ->dkitajahrend, rows);
    // After a failed read the person is treated as having no absences, and the flag lets the
    // caller report it.
    if (read == ReadOutcome::Failed)
        lpersonalunread = true;
    if (read == ReadOutcome::Rows) {
        for (int r = 0; r < rows.size(); ++r) {
            const QDate b0 = rows.value(r, QStringLiteral("beginndat")).toDate();
            const QDate e0 = rows.value(r, QStringLiteral("enddat")).toDate();
            // Clips the entry to the care year: 30 August to 3 September counts from 1 September.
            // Without an end date it covers a single day.
            const QDate first = std::max(b0, oKJ->dkitajahrbeg);
            const QDate last = e0.isValid() ? std::min(e0, oKJ->dkitajahrend) : first;
            if (!first.isValid() || first > last)
                continue;
            for (int d = dayOf(first); d > 0 && d <= dayOf(last); ++d)
                cfz[d - 1] = hasHours(d) ? u'1' : u' ';
        }
    }
    // Hours are cleared only after all entries are marked and the gaps are closed. hasHours reads
    // those hours, so clearing them earlier would let an overlapping entry turn a '1' back into a
    // blank.
    cfz = setfehlzeitunterbrechungen(cfz);
    for (int d = 1; d <= cfz.size(); ++d) {
        if (cfz.at(d - 1) != u'1')
            continue;
        const size_t i = size_t(d);
        afkstd[i][p] = aekstd[i][p] = 0;
        azkstd[i] = askstd[i] = aakstd[i] = 0;
    }
    afehlzeiten[p] = cfz;
}

// Joins absences that are parted only by days on which the facility is neither open nor specially
// closed: absent on Friday and Monday, the weekend between becomes '1' as well. An unmarked
// operating or closing day breaks the link, and a gap after the last absence stays open.
QString boextanstellungsdaten::setfehlzeitunterbrechungen(const QString &cfz) const
{
    QString t = cfz;
    int last = 0, gap = 0;
    for (int d = 1; d <= t.size(); ++d) {
        if (t.at(d - 1) == u'1') {
            if (last > 0 && gap > 0)
                for (int i = last + 1; i <= last + gap; ++i)
                    t[i - 1] = u'1';
            gap = 0;
            last = d;
        } else if (oKJ->isbetriebsorschliesstag(d)) {
            last = gap = 0;
        } else if (last > 0) {
            ++gap;
        }
    }
    return t;
}

// Counts for each month the working days w, the absence days b before the first of them and the
// trailing absence days e, then derives the status from these counts. amonatsstatus has no person
// index and is overwritten by the next call.
void boextanstellungsdaten::setmonatsfehltage(int nidx, const QString &cfz, const QString &cquali)
{
    std::fill(aarbeitstage.begin(), aarbeitstage.end(), 0);
    std::fill(afehltagemonatsbeginn.begin(), afehltagemonatsbeginn.end(), 0);
    std::fill(afehltagemonatsende.begin(), afehltagemonatsende.end(), 0);
    std::fill(amonatsstatus.begin(), amonatsstatus.end(), QString());
    int prev = 0;
    for (int mon = 1; mon <= nabrmonate; ++mon) {
        int w = 0, b = 0, e = 0;
        const int from = dayOf(oKJ->geterstertagimkitamonat(mon)),
                  to = dayOf(oKJ->getletztertagimkitamonat(mon));
        for (int d = from; d > 0 && d <= to; ++d) {
            if (d <= cfz.size() && cfz.at(d - 1) == u'1') {
                ++e;
                if (w == 0)
                    ++b;
            } else if (oKJ->isbetriebsorschliesstag(d)) {
                if (isarbeitstag(d, nidx, cquali))
                    ++w;
                e = 0;
            } else if (w == 0) {
                // Before the first working day, a day off counts only when an absence is already
                // running, from last month's end (prev) or from this month (b).
                if (prev > 0 || b > 0) {
                    ++b;
                    ++e;
                }
            } else if (e > 0) {
                ++e;
            }
        }
        aarbeitstage[size_t(mon)] = w;
        afehltagemonatsbeginn[size_t(mon)] = b;
        afehltagemonatsende[size_t(mon)] = e;
        prev = e;
    }
    // For the care year beginning 1 September 2016 the status starts with the fifth month; the
    // months before it stay empty.
    const int firstMonth = oKJ->dkitajahrbeg == QDate(2016, 9, 1) ? 5 : 1;
    bool limit = false, halfFlag = false;
    int carried = 0;
    for (int mon = firstMonth; mon <= nabrmonate; ++mon) {
        const size_t m = size_t(mon);
        const int w = aarbeitstage[m];
        // Doubling avoids rounding: 10 of 20 operating days are half, 10 of 21 are not.
        const bool half = w > 0 && 2 * w >= oKJ->getbetriebstagedesmonats(mon);
        // Absence running in from earlier months plus this month's start: 20 and 25 give 45, which
        // reaches the 42 and leads to "F4".
        const int t = carried + afehltagemonatsbeginn[m];
        QString status;
        if (limit) {
            // halfFlag holds only for the month right after "F4": that month needs half its
            // operating days for "FW", else it is "K4". From then on one working day is enough for
            // "FM", and a month without any is "K0".
            if (halfFlag) {
                if (half) {
                    status = QStringLiteral("FW");
                    limit = false;
                } else {
                    status = QStringLiteral("K4");
                }
            } else if (w > 0) {
                status = QStringLiteral("FM");
                limit = false;
            } else {
                status = QStringLiteral("K0");
            }
            halfFlag = false;
        } else if (t >= 42) {
            status = QStringLiteral("F4");
            if (!half)
                limit = halfFlag = true;
        } else if (w > 0 || !apersquali[size_t(nidx)][m].isEmpty()) {
            status = QStringLiteral("F");
        }
        amonatsstatus[m] = status;
        // A month without a working day hands on the whole running total; a month with work hands
        // on only the absence at its end.
        carried = w == 0 ? t : afehltagemonatsende[m];
    }
}

void boextanstellungsdaten::setzsfehlmonate(int nidx)
{
    const size_t p = size_t(nidx);
    for (int mon = 1; mon <= nabrmonate; ++mon)
        if (amonatsstatus[size_t(mon)].contains(u'K'))
            aperszk[p][size_t(mon)] = aperssk[p][size_t(mon)] = apersak[p][size_t(mon)] = 0;
}

void boextanstellungsdaten::getkitajahrfehltage(int year, boextbelegungsdaten &obd, const QString &mode)
{
    oKJ->initabrkitajahr(year, mode);
    oKJ->initkalenderjahrmonat();
    oKJ->setbetriebstage();
    afz.assign(size_t(nabrtage) + 1, {});
    cfehltage.clear();
    bobuchungsfaktoren &bf = *obd.obf;
    // The quota's minimum and the qualified share of the minimum hours follow the
    // facility kind, as the month factors do (a third for kind "E", else a half).
    const double minQuota = bf.getmindestfachkraftquote();
    const double share = minQuota < 50.0 ? 0.33 : 0.5;
    // month starts at -1 so that the first day loads its month's values; run lives outside the
    // loop and goes on across month ends.
    int month = -1, run = 0;
    double minR = 0, S = 0, SF = 0, K = 0, weighted = 0, quotaHours = 0;
    for (int d = 1; d <= oKJ->ntage; ++d) {
        const QDate date = oKJ->dkitajahrbeg.addDays(d - 1);
        // A skipped day still adds a blank, because position d - 1 must stay day d.
        if (oKJ->gettagart(d) != u"." && year <= 2007) {
            cfehltage += u' ';
            continue;
        }
        const int m = oKJ->getmonatimkitajahr(date, true);
        if (m != month) {
            month = m;
            const bool inRange = m >= 1 && size_t(m) < obd.astunden.size();
            minR = bf.getminas(year, m);
            weighted = inRange ? obd.astunden[size_t(m)][StdCol::Gewichtet] : 0;
            quotaHours = inRange ? obd.astunden[size_t(m)][StdCol::GewichtetFk] : 0;
            // With 440 weighted hours and a ratio of 11, S is 440 * 5 / 11 = 200; SF takes the
            // quota hours the same way and then the qualified share, so 440 at 0.5 give 100.
            S = minR > 0 ? weighted * 5 / minR : 0;
            SF = minR > 0 ? quotaHours * 5 / minR * share : 0;
            K = inRange ? obd.akinder[size_t(m)][KiCol::Kinder] : 0;
        }
        const double F = agstd[size_t(d)][1], E = agstd[size_t(d)][2], G = F + E;
        const double ratio = bf.getanstellungsschluessel(G, weighted);
        const double quota = bf.getfachkraftquote(F, quotaHours, year, m);
        cfehltage += detail::shortfallDay(afz[size_t(d)], ratio, quota, minR, minQuota, K, S, G, SF, F, run)
                         ? u'1'
                         : u' ';
    }
    cfehltage = setfehlzeitluecken(cfehltage);
}

QString boextanstellungsdaten::setfehlzeitluecken(const QString &cfz) const
{
    return detail::bridgeShortfallGaps(cfz, *oKJ);
}

// Counts the days of kind "." after the last shortfall day, going back from the year's end. 0
// means the last such day is itself short; counting stops at 5, which stands for more than four.
int boextanstellungsdaten::getlastfehltagdistanz() const
{
    int count = 0;
    for (int d = cfehltage.size(); d >= 1; --d) {
        if (oKJ->gettagart(d) != u".")
            continue;
        if (cfehltage.at(d - 1) == u'1')
            break;
        if (++count > 4)
            break;
    }
    return count;
}

} // namespace kita
