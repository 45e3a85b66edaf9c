/*
 * Keeps a child's booking calendar as strings with one letter per day, day d standing at index d -
 * 1, and turns holiday and short-term bookings into monthly values. Dates become day numbers
 * through okj, and a day number of 0 is treated as outside the year. The booking list aba gives
 * kind, dates, mode and time category. Days are counted first, every 15 days make a month, and
 * these months are then written into the monthly lists. Both placements read afoerd, so the
 * monthly lists must be sized and their funding marks set before getferienbuchungen or
 * getkurzzeitbuchungen runs.
 */
#include "kitayear/buchungsarten.h"
#include "kitayear/dateorder_p.h"
#include "kitayear/engineoptions.h"
#include "kitayear/kindbelegung.h"
#include "util/dates.h"

#include <algorithm>

// The booking calendar of a child, its holiday and short-term bookings.

namespace kita {

namespace {
using detail::earlierOf;
using detail::laterOf;
} // namespace

// ---- calendar, holiday and short-term bookings ----

void boextkindbelegung::insertinstandardbuchungskalender(const QDate &b, const QDate &e, const QString &art)
{
    const int from = okj.gettagimkitajahr(laterOf(b, dkitajahrbeg)),
              to = okj.gettagimkitajahr(earlierOf(e, dkitajahrend));
    if (art.isEmpty() || from == 0 || to < from)
        return;
    // Cutting at the string length keeps the fill inside a calendar shorter than the year. Days 3
    // to 5 fill the indices 2 to 4; a later call overwrites an earlier one where they overlap.
    const int last = int(qMin<qsizetype>(to, cbs.size()));
    if (last >= from)
        std::fill(cbs.begin() + (from - 1), cbs.begin() + last, art.at(0));
}

// Works like the standard layer but writes to cbf. The layers stay separate and are only combined
// when a day is asked for, so neither destroys the other's letters.
void boextkindbelegung::insertinfixbuchungskalender(const QDate &b, const QDate &e, const QString &art)
{
    const int from = okj.gettagimkitajahr(laterOf(b, dkitajahrbeg)),
              to = okj.gettagimkitajahr(earlierOf(e, dkitajahrend));
    if (art.isEmpty() || from == 0 || to < from)
        return;
    const int last = int(qMin<qsizetype>(to, cbf.size()));
    if (last >= from)
        std::fill(cbf.begin() + (from - 1), cbf.begin() + last, art.at(0));
}

// The answer is empty for a day outside the year, a day without operation, or a day beyond the end
// of one of the three strings. Counts that compare this kind with a booking's kind therefore skip
// closing days.
QString boextkindbelegung::getactivebuchungsart(int day) const
{
    const int d = okj.gettagimkitajahr(day);
    if (d == 0 || !okj.isbetriebstag(d) || d > cbs.size() || d > cbf.size() || d > cbuchungskalender.size())
        return QString();
    return activeBuchungsart(cbs.at(d - 1), cbf.at(d - 1), cbuchungskalender.at(d - 1));
}

// Only cbuchungskalender changes here; the standard and fixed layers are just read. The change
// stays in memory until savebuchungskalender is called.
void boextkindbelegung::setactivebuchungsart(int day, const QString &art, bool reset)
{
    const int d = okj.gettagimkitajahr(day);
    if (d == 0 || art.isEmpty() || d > cbuchungskalender.size())
        return;
    const QDate date = okj.dkitajahrbeg.addDays(d - 1);
    cbuchungskalender[d - 1] = markedChoice(cbs.at(d - 1), cbf.at(d - 1), cbuchungskalender.at(d - 1), art,
                                            reset, [&] { return getactivebuchung(date, art) > 0; });
}

bool boextkindbelegung::readbuchungskalender()
{
    const ReadOutcome got =
        assembleBuchungskalender(okj, njahr, nkindnr, lreadbkfromcursor ? &curBUKAL : nullptr,
                                 cbuchungskalender, nbuchungskalendernr, nbuchungskalender2nr);
    // Only a failed read blocks saving. A child without stored rows also gets false from this
    // method, but may still have a calendar saved.
    lbuchungskalenderunread = got == ReadOutcome::Failed;
    return got == ReadOutcome::Rows;
}

bool boextkindbelegung::readbuchungskalendercursor()
{
    // From here on readbuchungskalender works from curBUKAL. A read that finds no rows still
    // counts as success.
    lreadbkfromcursor = true;
    return readKalenderRows(njahr, nabrtage > 366, curBUKAL) != ReadOutcome::Failed;
}

bool boextkindbelegung::savebuchungskalender()
{
    // A calendar whose stored rows were not read would be written as a second row over them.
    if (lbuchungskalenderunread)
        return false;
    return saveBuchungskalender(okj, njahr, nkindnr, cbuchungskalender, nbuchungskalendernr,
                                nbuchungskalender2nr);
}

int boextkindbelegung::getbuchungstagepauschal(int idx) const
{
    return idx >= 1 && idx <= nbuchungen ? int(aba[idx][AbaCol::BuTage].toInt()) : 0;
}

// Modes B and K count the calendar days that show the booking's kind within the child's stay;
// other modes use the stored flat number. Unlike getkurzzeitbuchungstage this changes no totals,
// so it can be called repeatedly.
int boextkindbelegung::getbuchungstage(int idx) const
{
    if (idx < 1 || idx > nbuchungen)
        return 0;
    const QString mode = aba[idx][AbaCol::BtMode].toString();
    if (mode != u"B" && mode != u"K")
        return getbuchungstagepauschal(idx);
    const QString art = aba[idx][AbaCol::BuArt].toString();
    const int from = okj.gettagimkitajahr(laterOf(aba[idx][AbaCol::Von].toDate(), dkindbegdatum));
    const int to = okj.gettagimkitajahr(earlierOf(aba[idx][AbaCol::Bis].toDate(), dkindenddatum));
    int n = 0;
    for (int d = from; from > 0 && d <= to; ++d)
        if (getactivebuchungsart(d) == art)
            ++n;
    return n;
}

// Hours are weighted by days. With 20 days at 5 hours and 25 days at 8 hours, the sums are 45 days
// and 300 hours: 45 / 15 gives 3 months, and the time factor comes from the ratio 300 to 45. With
// 14 days the result is still true, but nfbmonate is 0.
bool boextkindbelegung::countferienbuchungen(int maxmonate)
{
    nfbtage = nfbmonate = nfbzeitfaktor = 0;
    qint64 days = 0, hours = 0;
    for (int i = 1; i <= nbuchungen; ++i) {
        if (!isFerienBuchung(aba[i][AbaCol::BuArt].toString()))
            continue;
        const int t = getbuchungstage(i);
        days += t;
        hours += qint64(t) * obf.getzeitkatstunden(int(aba[i][AbaCol::ZeitKat].toInt()));
    }
    if (days <= 0)
        return false;
    nfbtage = int(days);
    nfbmonate = qMin(maxmonate, int(days / 15));
    nfbzeitfaktor = zeitkatOfRatio(hours, days, 12);
    return true;
}

void boextkindbelegung::getferienbuchungen()
{
    if (!countferienbuchungen(nmaxfbkbmonate) || nfbmonate <= 0)
        return;
    const int start = qBound(1, nfbbezugsmonat, nabrmonate);
    const int real = okj.getrealmonat(start);
    const bool forward = real == 1 || real == 2;
    int placed = 0;
    // Starts at the reference month and runs forward when that is real month 1 or 2, otherwise
    // backward. Only months marked J take the factor; others are passed over without using up a
    // holiday month. If the year ends first, the remaining months are not placed.
    for (int m = start; placed < nfbmonate && m >= 1 && m <= nabrmonate; m += forward ? 1 : -1) {
        if (afoerd[m] == u"J") {
            abff[m] = nfbzeitfaktor;
            ++placed;
        }
    }
}

void boextkindbelegung::getferienbuchungennachzeitkat()
{
    afb.fill(0);
    for (int i = 1; i <= nbuchungen; ++i) {
        const int k = int(aba[i][AbaCol::ZeitKat].toInt());
        // Category 0 is left out, and categories above 9 are gathered in 9, the last slot of afb.
        if (isFerienBuchung(aba[i][AbaCol::BuArt].toString()) && k > 0)
            afb[qMin(k, 9)] += getbuchungstage(i);
    }
}

// Call this once per booking after the totals are reset, because it also adds the days to nkbtage
// and may fill entries of akuzb.
int boextkindbelegung::getkurzzeitbuchungstage(int idx)
{
    if (idx < 1 || idx > nbuchungen)
        return 0;
    const QString mode = aba[idx][AbaCol::BtMode].toString();
    if (mode == u"B" || mode == u"K" || mode == u"P") {
        int n = addkalenderbuchungstage(idx);
        // Five days count as one, and a remainder of three or more rounds up: 12 days give 2, 13
        // give 3. This affects the returned number only; nkbtage has already received the single
        // days.
        if (mode == u"P")
            n = n / 5 + (n % 5 > 2 ? 1 : 0);
        return n;
    }
    const int flat = getbuchungstagepauschal(idx);
    addkuzbuchungstage(idx, flat, aba[idx][AbaCol::Von].toDate());
    return flat;
}

int boextkindbelegung::addkalenderbuchungstage(int idx)
{
    const QString art = aba[idx][AbaCol::BuArt].toString();
    const QDate first = laterOf(aba[idx][AbaCol::Von].toDate(), dkindbegdatum);
    const int from = okj.gettagimkitajahr(first);
    const int to = okj.gettagimkitajahr(earlierOf(aba[idx][AbaCol::Bis].toDate(), dkindenddatum));
    int n = 0;
    QDate date = first;
    for (int d = from; from > 0 && d <= to; ++d) {
        if (getactivebuchungsart(d) == art) {
            ++n;
            addkuzbuchungstage(idx, 1, date);
            date = date.addDays(1);
        }
    }
    return n;
}

// The day total runs across bookings, and each full 15 days open another month, up to 12. If 14
// days are present and a booking adds 20, the total of 34 opens months 1 and 2, both with the
// values of the booking that crossed the limit.
void boextkindbelegung::addkuzbuchungstage(int idx, int tage, const QDate &date)
{
    nkbtage += tage;
    const int reached = qMin(12, nkbtage / 15);
    const QDate ref = DateLastDayOfMonth(laterOf(date, dabrjahrbeg));
    while (reached > nkbmonate) {
        ++nkbmonate;
        setkuzbmonatsfaktoren(idx, nkbmonate, ref);
    }
    // Below 15 days the first entry is filled provisionally while nkbmonate stays 0. It is
    // overwritten when the fifteenth day is reached.
    if (nkbmonate == 0 && nkbtage > 0)
        setkuzbmonatsfaktoren(idx, 1, ref);
}

void boextkindbelegung::setkuzbmonatsfaktoren(int idx, int monat, const QDate &ref)
{
    if (monat < 1 || monat > 12 || idx < 1 || idx > nbuchungen)
        return;
    const QString f = flagsOf(idx);
    Kuzb &k = akuzb[monat];
    k.monat = okj.getmonatimkitajahr(ref, true);
    k.gew = int(getgewichtungskat(ref, f, false, false).toInt());
    k.kibig = getgewichtungskat(ref, f, false, true).toString();
    k.foerd = getfoerderungjanein(ref, int(aba[idx][AbaCol::ZeitKat].toInt()), f);
    k.gemnr = aba[idx][AbaCol::GemNr].toInt();
    k.bereich = getbereichskat(f);
}

// In the sixteen-month form, mode B searches months 1 to 12 and mode K months 5 to 16. Otherwise
// the whole range is open.
void boextkindbelegung::freeWindow(int *from, int *to) const
{
    *from = 1;
    *to = nabrmonate;
    if (nabrmonate == 16 && cabrmode == u"B")
        *to = 12;
    else if (nabrmonate == 16 && cabrmode == u"K")
        *from = 5;
}

// A month is free while its funding mark is neither J nor N. The argument has no influence in this
// version; the count covers the whole window.
int boextkindbelegung::getfreiemonate(int) const
{
    int f, t, n = 0;
    freeWindow(&f, &t);
    for (int m = f; m <= t; ++m)
        if (afoerd[m] != u"J" && afoerd[m] != u"N")
            ++n;
    return n;
}

int boextkindbelegung::getletztenfreienmonat() const
{
    int f, t;
    freeWindow(&f, &t);
    for (int m = t; m >= f; --m)
        if (afoerd[m] != u"J" && afoerd[m] != u"N")
            return m;
    return 0;
}

int boextkindbelegung::getkuzbmonat(int monat, int restmonate) const
{
    // The search moves forward while more months are free than remain; guard the
    // other directions so that no month outside the year is asked.
    for (int guard = 0; guard < 64; ++guard) {
        const int free = getfreiemonate(monat);
        // Running past the end falls back on the last free month, which is 0 when there is none.
        if (monat > nabrmonate)
            return getletztenfreienmonat();
        if (monat < 1)
            return 0;
        int f, t;
        freeWindow(&f, &t);
        const bool isFree = monat >= f && monat <= t && afoerd[monat] != u"J" && afoerd[monat] != u"N";
        if (isFree) {
            if (free >= restmonate)
                return monat;
            --monat;
        } else {
            // With months 5, 6 and 7 free, a start at 3 and one month still to place, 3 > 1 moves
            // the search over 4 to 5, which is returned.
            monat += free > restmonate ? 1 : -1;
        }
    }
    return 0;
}

void boextkindbelegung::getkurzzeitbuchungen()
{
    // The totals and akuzb must be cleared before the loop, since each booking adds to them.
    nkbtage = nkbmonate = nkbzeitfaktor = 0;
    akuzb.fill(Kuzb());
    qint64 hours = 0;
    for (int i = 1; i <= nbuchungen; ++i) {
        if (!isKurzzeitBuchung(aba[i][AbaCol::BuArt].toString()))
            continue;
        hours +=
            qint64(getkurzzeitbuchungstage(i)) * obf.getzeitkatstunden(int(aba[i][AbaCol::ZeitKat].toInt()));
    }
    placekurzzeitbuchungen(hours, nmaxfbkbmonate, nabrmonate);
}

void boextkindbelegung::placekurzzeitbuchungen(qint64 hours, int maxmonate, int lastmonat)
{
    // The factor uses all counted days, before the months are capped. The check also avoids a
    // ratio over zero days.
    if (nkbtage > 0)
        nkbzeitfaktor = zeitkatOfRatio(hours, nkbtage, 12);
    nkbmonate = qMin(nkbmonate, maxmonate);
    const int n = qMin(nkbmonate, getfreiemonate(1));
    for (int i = 1; i <= n; ++i) {
        // The second argument is the number of months still to be placed after this one. Setting
        // afoerd below to J or N takes the month out of the next search.
        const int target = getkuzbmonat(akuzb[i].monat, n - i);
        if (target > 0 && target <= lastmonat) {
            abff[target] = nkbzeitfaktor;
            agf[target] = akuzb[i].gew;
            agfkibig[target] = akuzb[i].kibig;
            afoerd[target] = akuzb[i].foerd;
            agem[target] = akuzb[i].gemnr;
            aber[target] = akuzb[i].bereich;
        }
    }
}

// Asks the booking list, not the calendar, so neither the day's chosen letter nor its operating
// status matters.
bool boextkindbelegung::isbuchungofart(int day, const QString &art) const
{
    const int d = okj.gettagimkitajahr(day);
    return d > 0 && getactivebuchung(okj.dkitajahrbeg.addDays(d - 1), art) > 0;
}

void boextkindbelegung::setferienbuchung(const QString &ferienart, const QString &buart, bool set)
{
    if (ferienart.isEmpty())
        return;
    const QChar letter = ferienart.at(0);
    for (int d = nbegday; d <= nendday && d <= okj.cferien.size(); ++d) {
        if (okj.cferien.at(d - 1) != letter)
            continue;
        if (set) {
            // Days that already carry this letter are left alone; the others go through the rules
            // of setactivebuchungsart.
            if (d <= cbuchungskalender.size() && QString(cbuchungskalender.at(d - 1)) != buart)
                setactivebuchungsart(d, buart, false);
        } else if (buart == u"K") {
            // Clearing K touches only days whose own choice is K, while other kinds reset every
            // day of that holiday in the window.
            if (d <= cbuchungskalender.size() && cbuchungskalender.at(d - 1) == u'K')
                setactivebuchungsart(d, buart, true);
        } else {
            setactivebuchungsart(d, QStringLiteral("0"), true);
        }
    }
}

int boextkindbelegung::getferienbuchungsstatus(const QString &ferienart, const QString &buart,
                                               const QString &) const
{
    if (ferienart.isEmpty())
        return 0;
    const QString kinds = buart.isEmpty() ? QStringLiteral("FGH") : buart;
    const QChar letter = ferienart.at(0);
    int days = 0, booked = 0;
    for (int d = nbegday; d <= nendday && d <= okj.cferien.size(); ++d) {
        if (okj.cferien.at(d - 1) != letter || !okj.isbetriebstag(d))
            continue;
        ++days;
        const QString k = getactivebuchungsart(d);
        if (!k.isEmpty() && kinds.contains(k))
            ++booked;
    }
    // Testing for zero first makes a holiday without operating days answer 0 rather than 2. With
    // 10 operating days, 4 booked give 1 and 10 booked give 2.
    return booked == 0 ? 0 : booked == days ? 2 : 1;
}

QString boextkindbelegung::getferienbuchungszeitraum() const
{
    auto span = [&](const QDate &b, const QDate &e) {
        return QStringLiteral("von ") + fd4(laterOf(b, dkindbegdatum)) + QStringLiteral(" bis ") +
               fd4(earlierOf(e, dkindenddatum));
    };
    // This program option takes precedence over the accounting modes. An invalid end date means an
    // open-ended period.
    if (engineopt::fbbelegoffen()) {
        if (!dfbbuchungend.isValid())
            return QStringLiteral("ab ") + fd4(dfbbuchungbeg);
        return QStringLiteral("für den Zeitraum von ") + fd4(dfbbuchungbeg) + QStringLiteral(" bis ") +
               fd4(dfbbuchungend);
    }
    if (cfbabrechnungsmode == u"A" || cabrmode == u"B")
        return QStringLiteral("für das Betreuungsjahr ") +
               span(okj.dbetreuungsjahrbeg, okj.dbetreuungsjahrend);
    if (cfbabrechnungsmode == u"V")
        return QStringLiteral("für den Zeitraum ") + span(dkitajahrbeg, dkitajahrend);
    const int y = okj.dkalenderjahrbeg.year();
    if (!dfbbuchungend.isValid())
        return QStringLiteral("ab dem Kalenderjahr ") + QString::number(y);
    // Several years are named only when the period runs from 1 January to 31 December of a later
    // year. For calendar year 2024, an end in 2025 prints "2024 und 2025", an end in 2026 "2024
    // bis 2026". Other periods with an end date name the single year.
    if (dfbbuchungbeg.isValid() && dfbbuchungend.year() > dfbbuchungbeg.year() &&
        dfbbuchungend.month() == 12 && dfbbuchungend.day() == 31 && dfbbuchungbeg.month() == 1 &&
        dfbbuchungbeg.day() == 1)
        return QStringLiteral("für die Kalenderjahre ") + QString::number(y) +
               (dfbbuchungend.year() - y == 1 ? QStringLiteral(" und ") : QStringLiteral(" bis ")) +
               QString::number(dfbbuchungend.year());
    return QStringLiteral("für das Kalenderjahr ") + QString::number(y);
}

} // namespace kita
