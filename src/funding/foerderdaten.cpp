/*
 * Turns the bookings, staff figures and base values of loaded settlement data into euro amounts
 * per month. calculatefoerderung fills one row per month plus a sum row and has to run before the
 * getters, which pick a cell and round it to cents in returnvalue. The data are read through
 * boada, which the caller sets and keeps alive. lincludeferien and lreturnstringvalues are read by
 * the getters alone, so switching them needs no new calculation.
 */
#include "funding/foerderdaten.h"

#include "funding/abrechnungsdaten.h"
#include "kitayear/abrmonate.h"
#include "kitayear/belegungsdaten.h"
#include "kitayear/buchungsfaktoren.h"
#include "kitayear/foerderwerte.h"
#include "kitayear/kitajahr.h"
#include "util/moneytext.h"

#include <cmath>

namespace kita {

namespace {

// An amount of base value times a factor over a divisor, kept exact.
PreciseMoney part(PreciseMoney bw, double factor, int divisor)
{
    // Multiplies before dividing, so the division comes last: a base value of 1200 with factor 4.5
    // over 6 gives 5400 / 6 = 900.
    return (bw * factor) / divisor;
}

// The quality bonus of an amount: amount x q with q = (bonus value / base value) / 2,
// rounded to cents.
PreciseMoney bonus(PreciseMoney amount, Money qb, Money bw)
{
    // Both rates enter in the same units, so their scale cancels out, and the 2 in the divisor is
    // the half of q. With an amount of 900, a bonus value of 60 and a base value of 1200, q is
    // 0.025 and the bonus 22.50.
    return amount.muldiv(qb.units(), 2 * bw.units()).rounded(2);
}

} // namespace

void bofoerderdaten::setabrmonate(const QString &mode)
{
    // The namespace must be named: inside the class the plain name finds this one-argument member
    // instead of the free function.
    kita::setabrmonate(*this, mode);
}

PreciseMoney bofoerderdaten::getlandfoerderung(int m) const
{
    const boextbelegungsdaten &b = *boada->bd;
    // Rounded to the nearest child, not cut off, so 8.9999 counts as 9.
    const int c = int(std::lround(b.kinder(m, KiCol::Kinder)));
    const int n = boada->obf->getmaxlandkinder(nabrjahr, m);
    // A zero amount means that the month gets no rural funding, and calculatefoerderung then falls
    // back to the base funding. The limit itself is already too many: with a limit of 25, 24
    // children qualify and 25 do not.
    if (c <= 0 || c >= n)
        return PreciseMoney();
    return boada->obf->getfoerderungland2012(c, b.stunden(m, StdCol::Stunden),
                                             int(std::lround(b.kinder(m, KiCol::KibigRegel))),
                                             b.stunden(m, StdCol::StundenKibigRegel), nabrjahr, m);
}

void bofoerderdaten::calculatefoerderung(const QString &mode)
{
    using C = FoeCol;
    nabrmonate = boada->nabrmonate;
    setabrmonate(mode);
    // Row 0 stays empty so that months index directly. Twelve months give 14 rows with the sum in
    // row 13, sixteen give 18 with the sum in row 17.
    abetrag.assign(size_t(nabrmonate) + 2, {});
    // Row 13 is added up in calculatecoronafoerderung, so a second run would double the totals
    // without this reset.
    for (auto &r : aebebetrag)
        r.fill(Money());
    abetriebstage.assign(size_t(nabrmonate) + 2, 0);
    const boextbelegungsdaten &b = *boada->bd;
    const boextanstellungsdaten &ad = *boada->ad;
    const bool integ = boada->hasintegrativmonate();
    const size_t s = size_t(nsumidx);
    // The bonus of the months with holiday and short-term bookings is due when the
    // year's averages including those bookings keep ratio and quota at 11.0.
    const double avgStaff = s < ad.awostunden.size() ? ad.awostunden[s][1] : 0.0;
    const double avgQualified = s < ad.awostunden.size() ? ad.awostunden[s][2] : 0.0;
    // Weighted booking hours per daily staff hour: 1100 weighted hours and 500 weekly staff hours
    // give 1100 / 100 = 11.0, which still passes. Without staff hours the ratio is 0 instead of a
    // division by zero.
    const double ferRatio =
        avgStaff > 0 ? b.stunden(nsumidx, StdCol::GewichtetFerien) / (avgStaff / 5.0) : 0.0;
    const double ferHours = b.stunden(nsumidx, StdCol::GewichtetFkFerien);
    // The qualified hours as a percentage of the weekly hours needed at a ratio of 11: 1100
    // weighted hours need 1100 / 11 * 5 = 500, so 250 qualified hours make 50.0 and just reach the
    // limit.
    const double ferQuota = ferHours > 0 ? avgQualified * 100.0 / (ferHours / 11.0 * 5.0) : 0.0;
    // Months outside the range keep their zero rows and add nothing to the sum row.
    for (int mon = nabrbegmon; mon <= nabrendmon; ++mon) {
        const size_t m = size_t(mon);
        auto &a = abetrag[m];
        // Base value and bonus value are looked up for each month's own settlement year, as one
        // period can reach into a second year.
        const int j = boada->okj->getabrechnungsjahr(mon);
        const Money bwm = boada->obf->getbasiswertofyear(j);
        const Money qb = boada->obf->getqualitaetsbonusofyear(j);
        const PreciseMoney bw = PreciseMoney::fromMoney(bwm);
        abetriebstage[m] = boada->okj->getbetriebstagedesmonats(mon);
        abetriebstage[size_t(nabrmonate) + 1] += abetriebstage[m];
        a[C::Basiswert] = bw;
        a[C::Basis] = part(bw, b.stunden(mon, StdCol::Foerderfaktor), 6);
        a[C::BasisFerien] = part(bw, b.stunden(mon, StdCol::FoerderfaktorFerien), 6);
        a[C::Bereich1] = part(bw, b.stunden(mon, StdCol::FoerderBereich1), 6);
        a[C::Bereich2] = part(bw, b.stunden(mon, StdCol::FoerderBereich2), 6);
        a[C::Bereich3] = part(bw, b.stunden(mon, StdCol::FoerderBereich3), 6);
        a[C::Land] = getlandfoerderung(mon);
        // Without rural funding the column takes the base funding, so LandOptimal and LandBonus
        // need no special case.
        if (a[C::Land].isZero())
            a[C::Land] = a[C::Basis];
        a[C::LandOptimal] = std::max(a[C::Land], a[C::Basis]);
        bool due;
        if (nabrjahr > 2015) {
            // After 2015 the month's mark decides, and modes B and E grant the bonus regardless of
            // it. A month without an entry has no mark.
            const QString mark = m < ad.afoerd.size() ? ad.afoerd[m] : QString();
            due = mark.contains(u'J') || mode == u"B" || mode == u"E";
        } else {
            const double h3 = b.stunden(mon, StdCol::GewichtetFk);
            const double fk = m < ad.awostunden.size() ? ad.awostunden[m][2] : 0.0;
            const double quota = h3 > 0 ? fk * 100.0 / (h3 / 11.0 * 5.0) : 0.0;
            const double ratio = m < ad.aas.size() ? ad.aas[m] : 0.0;
            // Up to 2015 the month's own figures decide, and both limits are inclusive. A month
            // without weighted hours has a quota of 0 and so gets no bonus.
            due = quota >= 50.0 && ratio <= 11.0;
        }
        if (due) {
            a[C::Bonus] = bonus(a[C::Basis], qb, bwm);
            a[C::LandBonus] = bonus(a[C::Land], qb, bwm);
            // The bonus including holiday bookings depends on the yearly averages as well. If they
            // miss a limit, the month keeps its regular bonus.
            a[C::BonusFerien] =
                ferQuota >= 50.0 && ferRatio <= 11.0 ? bonus(a[C::BasisFerien], qb, bwm) : a[C::Bonus];
        }
        a[C::BonusOptimal] = std::max(a[C::LandBonus], a[C::Bonus]);
        a[C::U3] = part(bw, b.stunden(mon, StdCol::U3), 12);
        a[C::Integration] = integ ? part(bw,
                                         b.stunden(mon, StdCol::Foerderfaktor) +
                                             b.stunden(mon, StdCol::ZusatzIntegrationFerien),
                                         6)
                                  : a[C::BasisFerien];
        // Without integration months there is nothing on top, and Integration above equals
        // BasisFerien.
        a[C::ZusatzIntegration] =
            integ ? part(bw, b.stunden(mon, StdCol::ZusatzIntegrationFerien), 6) : PreciseMoney();
        a[C::Vorkurs] = part(bw, b.stunden(mon, StdCol::Vorkurs), 12);
        a[C::Vorkurs01] = part(bw, b.stunden(mon, StdCol::Vorkurs01), 12);
        a[C::Vorkurs04] = part(bw, b.stunden(mon, StdCol::Vorkurs04), 12);
        // 100 euros per child, so 7 children give 700.
        a[C::Zuschuss] =
            PreciseMoney::fromWhole(100) * qint64(std::lround(b.kinder(mon, KiCol::Elternzuschuss)));
        const double u3 = b.stunden(mon, StdCol::U3Zeitfaktor);
        // Two factors, each exact to its decimals: their product in a double would not be.
        a[C::Bundesmittel] = u3 > 0 ? ((bw * u3) * getAusbaufaktor(j)) / 12 : PreciseMoney();
        a[C::Summe] = a[C::Basis] + a[C::Bonus] + a[C::Vorkurs] + a[C::U3];
        a[C::SummeFerien] = a[C::BasisFerien] + a[C::BonusFerien] + a[C::Vorkurs] + a[C::U3];
        // Relies on the order of FoeCol: Basiswert stands after Bundesmittel and is not summed.
        // The sum row of LandOptimal adds the monthly maxima: Land 100 and 80 against Basis 90 and
        // 95 gives 195, not 185.
        for (int c = int(C::Basis); c <= int(C::Bundesmittel); ++c)
            abetrag[s][FoeCol(c)] += a[FoeCol(c)];
    }
    calculatecoronafoerderung();
}

void bofoerderdaten::calculatecoronafoerderung()
{
    const auto &k = boada->bd->aebekinder;
    // Other years have no rows and keep zero amounts. The counts match the month headings in
    // frmShowFoerderungCorona.
    const int rows = nabrjahr == 2019 ? 3 : nabrjahr == 2020 ? 5 : 0;
    for (int r = 1; r <= rows; ++r) {
        const qint64 c1 = k[size_t(r)][1], c2 = k[size_t(r)][2], c3 = k[size_t(r)][3];
        // With 10, 20 and 5 children the refund is 3000 + 1000 + 500 = 4500. The state share below
        // is 2400 + 700 + 350 = 3450; for 2019 that column stays zero.
        aebebetrag[size_t(r)][1] = Money::fromWhole(300 * c1 + 50 * c2 + 100 * c3);
        if (nabrjahr == 2020)
            aebebetrag[size_t(r)][2] = Money::fromWhole(240 * c1 + 35 * c2 + 70 * c3);
        aebebetrag[13][1] += aebebetrag[size_t(r)][1];
        aebebetrag[13][2] += aebebetrag[size_t(r)][2];
    }
}

PreciseMoney bofoerderdaten::cell(int m, FoeCol c) const
{
    // A month outside the table, or any month before the first calculation, gives a zero amount.
    return m >= 1 && size_t(m) < abetrag.size() ? abetrag[size_t(m)][c] : PreciseMoney();
}

Value bofoerderdaten::returnvalue(PreciseMoney value, const QString &mode) const
{
    // Rounding comes last, so shown months need not add up to the shown total: three months of
    // 0.004 each show 0.00, their sum 0.01.
    const Money r = value.toMoney(2);
    if (lreturnstringvalues || mode == u"C")
        return YToC(Value(r));
    return r;
}

Value bofoerderdaten::getfoerderungbasis(int m, const QString &mode) const
{
    return returnvalue(cell(m, lincludeferien ? FoeCol::BasisFerien : FoeCol::Basis), mode);
}

Value bofoerderdaten::getfoerderungart24(int m, const QString &mode) const
{
    return returnvalue(cell(m, FoeCol::Land), mode);
}

Value bofoerderdaten::getfoerderunglandbasis(int m, const QString &mode) const
{
    return returnvalue(cell(m, FoeCol::Land), mode);
}

Value bofoerderdaten::getfoerderunglandoptimal(int m, const QString &mode) const
{
    return returnvalue(cell(m, FoeCol::LandOptimal), mode);
}

Value bofoerderdaten::getqualitaetsbonus(int m, const QString &mode) const
{
    return returnvalue(cell(m, lincludeferien ? FoeCol::BonusFerien : FoeCol::Bonus), mode);
}

Value bofoerderdaten::getlandqualitaetsbonus(int m, const QString &mode) const
{
    return returnvalue(cell(m, FoeCol::LandBonus), mode);
}

Value bofoerderdaten::getfoerderung45(int m, const QString &mode) const
{
    return returnvalue(cell(m, FoeCol::Integration), mode);
}

Value bofoerderdaten::getzusatzfoerderung45(int m, const QString &mode) const
{
    return returnvalue(cell(m, FoeCol::ZusatzIntegration), mode);
}

Value bofoerderdaten::getfoerderungvorkurse(int m, const QString &vkmode, const QString &mode) const
{
    // Any other mode, the empty default included, gives the whole supplement.
    return returnvalue(cell(m, vkmode == u"0.1"   ? FoeCol::Vorkurs01
                               : vkmode == u"0.4" ? FoeCol::Vorkurs04
                                                  : FoeCol::Vorkurs),
                       mode);
}

Value bofoerderdaten::getzusatzfoerderungu3(int m, const QString &mode) const
{
    return returnvalue(cell(m, FoeCol::U3), mode);
}

Value bofoerderdaten::getzuschussvorschulkinder(int m, const QString &mode) const
{
    return returnvalue(cell(m, FoeCol::Zuschuss), mode);
}

Value bofoerderdaten::getfoerdersumme(int m, const QString &mode) const
{
    return returnvalue(cell(m, lincludeferien ? FoeCol::SummeFerien : FoeCol::Summe), mode);
}

Value bofoerderdaten::getfoerderungnachbereich(int m, const QString &ber, const QString &mode) const
{
    // Frei marks an unknown area here and is answered with zero, without reading a cell.
    const FoeCol c = ber == u"1"   ? FoeCol::Bereich1
                     : ber == u"2" ? FoeCol::Bereich2
                     : ber == u"3" ? FoeCol::Bereich3
                                   : FoeCol::Frei;
    return returnvalue(c != FoeCol::Frei ? cell(m, c) : PreciseMoney(), mode);
}

Value bofoerderdaten::getqualitaetsbonusoptimal(int m, const QString &mode) const
{
    return returnvalue(cell(m, FoeCol::BonusOptimal), mode);
}

Value bofoerderdaten::getbasiswert(int m, const QString &mode) const
{
    return returnvalue(m == nsumidx ? PreciseMoney() : cell(m, FoeCol::Basiswert), mode);
}

Value bofoerderdaten::getfoerderungferienbuchungen(const QString &mode) const
{
    // Subtracts the exact sums before rounding. Vorkurs and U3 are in both and cancel out, which
    // leaves the differences in base funding and bonus.
    return returnvalue(cell(nsumidx, FoeCol::SummeFerien) - cell(nsumidx, FoeCol::Summe), mode);
}

Value bofoerderdaten::getzuschussbundesmittel(const QString &mode) const
{
    return returnvalue(cell(nsumidx, FoeCol::Bundesmittel), mode);
}

Value bofoerderdaten::getfoerderungebcorona(int m, bool lanteilstaatlich, const QString &mode) const
{
    // The total is in row 13 whatever nsumidx is, so callers ask for month 13 here.
    const Money v = m >= 1 && m <= 13 ? aebebetrag[size_t(m)][lanteilstaatlich ? 2 : 1] : Money();
    return returnvalue(PreciseMoney::fromMoney(v), mode);
}

Value bofoerderdaten::getbetriebstage(int m, const QString &mode) const
{
    const int v = m >= 1 && size_t(m) < abetriebstage.size() ? abetriebstage[size_t(m)] : 0;
    // Only the mode decides on text here, lreturnstringvalues does not. Zero days become an empty
    // text.
    if (mode == u"C")
        return v == 0 ? QString() : QString::number(v);
    return qint64(v);
}

} // namespace kita
