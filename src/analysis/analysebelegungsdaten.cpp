/*
 * Collects the bookings of children month by month into two tables, one of hours and factors and
 * one of head counts, and condenses them into two summary rows. The period and mode fields come
 * first, because resetdata sizes the tables from nabrmonate. After that addmonatsdaten takes one
 * child and month per call, and sumbelegungsdaten closes the run. Closing also changes month rows,
 * so children added afterwards would meet figures that are already cleared or derived. The text
 * output and the copy for the settlement read whatever the tables hold at that moment.
 */
#include "analysis/analysebelegungsdaten.h"

#include "kitayear/abrmonate.h"
#include "kitayear/buchungsfaktoren.h"
#include "util/strings.h"

#include <cmath>

namespace kita {

namespace {

// Halves go away from zero, so 0.125 becomes 0.13 and -0.125 becomes -0.13.
double round2(double v)
{
    return std::round(v * 100.0) / 100.0;
}

// The state weighting codes of children from three years to school age.
bool regularCode(int code)
{
    return code == 0 || code == 3 || code == 6 || code == 9;
}

} // namespace

boanalysebelegungsdaten::boanalysebelegungsdaten()
{
    Init();
}

void boanalysebelegungsdaten::setabrmonate(const QString &cmode)
{
    // The namespace qualifier is needed: without it the name would find this member and not the
    // free function.
    kita::setabrmonate(*this, cmode);
}

void boanalysebelegungsdaten::resetdata()
{
    // Row 0 stays unused so that months index directly; two more rows take the summaries. Twelve
    // months give 15 rows, with the summaries in 13 and 14.
    const size_t rows = size_t(nabrmonate) + 3;
    astunden.assign(rows, {});
    akinder.assign(rows, {});
    llandkita = false;
    nkindercount = 0;
}

void boanalysebelegungsdaten::addmonatsdaten(int nmonat, int ngew, int ngewkibig, int nzeitkat,
                                             int nzeitkatfkb, bool lfoerderung, bool lvorschule, int nvorkurs,
                                             bool lbfkind, int nbereich, const QString &)
{
    // The month indexes the tables directly below, and every weight comes from obf, so a call
    // outside the range or without factors adds nothing.
    if (nmonat < 1 || nmonat > nabrmonate || !obf)
        return;
    double F = 0, W = 0, X = 0;
    if (lbezirkabrechnung) {
        // F is the full weight. For weighting 5, W is held at 4.5 and X carries only the part
        // above it, here 5.5 - 4.5 = 1.0, so that base and extra funding can be summed in separate
        // columns.
        F = obf->getgewfaktor(ngew, lbfkind ? 5.5 : 4.5);
        W = ngew == 5 ? 4.5 : F;
        X = ngew == 5 && lbfkind ? 1.0 : 0.0;
    } else {
        F = obf->getgewfaktor(ngew, nfaktor45);
        W = ngew == 5 ? 4.5 : F;
        // With nfoerderfaktor45 at its default of 4.5 the extra part is 0.
        X = ngew == 5 ? nfoerderfaktor45 - 4.5 : 0.0;
    }
    // S weights the hours for the skilled-staff columns. Up to 2009 a child of weighting 5 counts
    // there with 1.0 and not with its full factor.
    double S = nabrjahr > 2009 ? obf->getfkgewfaktor(ngewkibig) : (ngew == 5 ? 1.0 : F);
    const bool mf = cbezirk.trimmed() == u"MF";
    const bool district = lbezirkabrechnung && lbfkind;
    if (district && !mf)
        S += 1;
    // MF replaces the surcharge on S by a formula of its own: 5 hours give 5 * 4.5 + 6 = 28.5
    // weighted hours.
    const bool mfDistrict = district && mf;
    auto &St = astunden[size_t(nmonat)];
    auto &K = akinder[size_t(nmonat)];
    const bool area = nbereich >= 1 && nbereich <= 3;
    if (nzeitkat > 0) {
        // A time category stands for one hour more than its number, so category 4 counts as 5
        // hours. The mean hours in sumbelegungsdaten use the same k + 1 and must change together
        // with this.
        const double H = nzeitkat + 1, T = obf->getzeitfaktor(nzeitkat);
        // Only categories 1 to 12 have a column. A higher one still counts as a child with its
        // hours, but stays out of the mean hours.
        if (nzeitkat <= 12) {
            K[KiCol::MitZeitkat] += 1;
            K[kiZeitkat(nzeitkat)] += 1;
            if (lvorschule)
                K[KiCol::Elternzuschuss] += 1;
        }
        K[KiCol::Kinder] += 1;
        if (ngew >= 1 && ngew <= 5)
            K[kiGewichtung(ngew)] += 1;
        St[StdCol::Stunden] += H;
        if (area) {
            K[kiBereich(nbereich)] += 1;
            St[stdBereich(nbereich)] += H;
        }
        if (mfDistrict) {
            St[StdCol::Gewichtet] += H * 4.5 + 6;
            St[StdCol::GewichtetFk] += H * S + 6;
        } else {
            St[StdCol::Gewichtet] += H * F;
            St[StdCol::GewichtetFk] += H * S;
        }
        St[StdCol::GewichtetOhneIntegration] += ngew == 5 ? H : H * F;
        if (lfoerderung) {
            St[StdCol::Foerderfaktor] += W * T;
            if (area)
                St[foerderBereich(nbereich)] += W * T;
            if (ngew == 5) {
                St[StdCol::Integration] += T;
                St[StdCol::ZusatzIntegration] += X * T;
            }
            K[KiCol::Gefoerdert] += 1;
            // Category 3, with 4 hours, is the first to count here; category 2 is exactly 3 hours
            // and does not.
            if (H > 3)
                K[KiCol::UeberDreiStunden] += 1;
            if (nvorkurs > 0) {
                // Value 1 counts up to and including the boundary month, 2 after it and 3 in every
                // month. In mode K month 8 therefore takes value 1 and month 9 value 2.
                const int boundary = cdatamode == u"K" ? 8 : 12;
                const bool due = (nmonat <= boundary && nvorkurs == 1) ||
                                 (nmonat > boundary && nvorkurs == 2) || nvorkurs == 3;
                if (due) {
                    // Each amount goes into the total and into the column of its rate, so Vorkurs
                    // stays the sum of Vorkurs01 and Vorkurs04.
                    if (ngewkibig == 3 || ngewkibig == 4 || ngewkibig == 5 || ngewkibig == 9) {
                        St[StdCol::Vorkurs] += W * 0.1;
                        St[StdCol::Vorkurs01] += W * 0.1;
                    } else {
                        St[StdCol::Vorkurs] += W * 0.4;
                        St[StdCol::Vorkurs04] += W * 0.4;
                    }
                }
            }
            if (ngewkibig == 2 || ngewkibig == 5 || ngewkibig == 8) {
                St[StdCol::U3] += W * 0.15;
                St[StdCol::U3Zeitfaktor] += T;
            }
        }
        // Collected whether or not the child is funded, as the later small-facility rule in
        // sumbelegungsdaten works from these hours and heads.
        if (regularCode(ngewkibig)) {
            St[StdCol::StundenKibigRegel] += H;
            K[KiCol::KibigRegel] += 1;
        }
    }
    // Holiday bookings add hours and factors in their own columns but no head, since the child
    // count depends on nzeitkat alone.
    if (nzeitkatfkb > 0) {
        const double H = nzeitkatfkb + 1, T = obf->getzeitfaktor(nzeitkatfkb);
        St[StdCol::StundenFerien] += H;
        if (mfDistrict) {
            St[StdCol::GewichtetFerien] += H * 4.5 + 6;
            St[StdCol::GewichtetFkFerien] += H * S + 6;
        } else {
            St[StdCol::GewichtetFerien] += H * F;
            St[StdCol::GewichtetFkFerien] += H * S;
        }
        if (lfoerderung) {
            St[StdCol::FoerderfaktorFerien] += W * T;
            if (ngew == 5) {
                St[StdCol::IntegrationFerien] += T;
                St[StdCol::ZusatzIntegrationFerien] += X * T;
            }
        }
    }
}

// Counts the months of the period that have at least one child and keeps the result in the field,
// where it becomes the divisor of the averages.
int boanalysebelegungsdaten::countbetreuungsmonate()
{
    nbetreuungsmonate = 0;
    for (int m = nabrbegmon; m <= nabrendmon; ++m)
        if (akinder[size_t(m)][KiCol::Kinder] > 0)
            ++nbetreuungsmonate;
    return nbetreuungsmonate;
}

bool boanalysebelegungsdaten::sumbelegungsdaten()
{
    const size_t S = size_t(nsumidx);
    // An empty period would divide by zero below; 12 makes its averages 0, and the field keeps
    // that 12.
    if (countbetreuungsmonate() == 0)
        nbetreuungsmonate = 12;
    const double bm = nbetreuungsmonate;
    llandkita = false;
    for (int m = nabrbegmon; m <= nabrendmon; ++m) {
        auto &K = akinder[size_t(m)];
        if (!obf || K[KiCol::Kinder] >= obf->getmaxlandkinder(nabrjahr, m))
            continue;
        // One month below the limit is enough to set the flag for the whole analysis; a month
        // exactly at the limit does not.
        llandkita = true;
        // Before the rule of 2012/13 the fictitious hours came from all children.
        const bool early = nabrjahr <= 2011 || (nabrjahr == 2012 && m <= 4);
        const int children = int(K[KiCol::Kinder]);
        astunden[size_t(m)][StdCol::StundenLand] =
            early ? obf->calcbustdland(nabrjahr, m, astunden[size_t(m)][StdCol::Stunden], children, children)
                  : obf->calcbustdland(nabrjahr, m, astunden[size_t(m)][StdCol::StundenKibigRegel], children,
                                       int(K[KiCol::KibigRegel]));
    }
    // Divides by the months with children, not by the length of the period: 20 children in each of
    // 10 months and none in two give 200 / 10 = 20.
    auto average = [&](KiCol c) {
        double sum = 0;
        for (int m = nabrbegmon; m <= nabrendmon; ++m)
            sum += akinder[size_t(m)][c];
        akinder[S][c] = round2(sum / bm);
    };
    for (int c = int(KiCol::Kinder); c <= int(KiCol::Integrativ); ++c)
        average(KiCol(c));
    for (int c = int(KiCol::MitZeitkat); c <= int(KiCol::Zeitkat12); ++c)
        average(KiCol(c));
    // The year's mean is weighted by children and is not the mean of the monthly means. Ten
    // children with 4 hours in one month and 30 with 8 in another give 280 / 40 = 7, not 6.
    double allHours = 0, allChildren = 0;
    for (int m = nabrbegmon; m <= nabrendmon; ++m) {
        auto &K = akinder[size_t(m)];
        double hours = 0;
        for (int k = 1; k <= 12; ++k)
            hours += (k + 1) * K[kiZeitkat(k)];
        allHours += hours;
        allChildren += K[KiCol::MitZeitkat];
        if (K[KiCol::MitZeitkat] > 0)
            K[KiCol::MittlereStunden] = round2(hours / K[KiCol::MitZeitkat]);
    }
    if (allChildren > 0)
        akinder[S][KiCol::MittlereStunden] = round2(allHours / allChildren);
    // Copied only now, so that the second summary also receives the mean hours.
    akinder[S + 1] = akinder[S];
    for (int m = nabrbegmon; m <= nabrendmon; ++m) {
        auto &K = akinder[size_t(m)];
        K[KiCol::AnteilUeberDreiStunden] =
            K[KiCol::Gefoerdert] > 0 ? K[KiCol::UeberDreiStunden] / K[KiCol::Gefoerdert] * 100.0 : 0.0;
    }
    auto sumOf = [&](StdCol c, int from, int to) {
        double sum = 0;
        for (int m = from; m <= to; ++m)
            sum += astunden[size_t(m)][c];
        return sum;
    };
    for (int c = int(StdCol::Stunden); c <= int(StdCol::FoerderfaktorFerien); ++c)
        astunden[S][StdCol(c)] = sumOf(StdCol(c), nabrbegmon, nabrendmon) / bm;
    // The pre-course columns are wanted as totals of the period, so they are written after the
    // averaging loop and without the division.
    for (StdCol c : {StdCol::Vorkurs, StdCol::Vorkurs01, StdCol::Vorkurs04})
        astunden[S][c] = sumOf(c, nabrbegmon, nabrendmon);
    astunden[S][StdCol::GewichtetOhneIntegration] =
        sumOf(StdCol::GewichtetOhneIntegration, 1, nabrmonate) / bm;
    // The integrative sums count in months with three or more integrative children, or
    // with district funding in every month.
    for (int m = nabrbegmon; m <= nabrendmon; ++m)
        if (!(akinder[size_t(m)][KiCol::Integrativ] > 2 || lbezirkabrechnung))
            for (int c = int(StdCol::Integration); c <= int(StdCol::ZusatzIntegrationFerien); ++c)
                astunden[size_t(m)][StdCol(c)] = 0;
    // Has to follow the clearing above, or months that do not qualify would enter the summary. The
    // plain columns become averages, the extra ones totals.
    astunden[S][StdCol::Integration] = sumOf(StdCol::Integration, nabrbegmon, nabrendmon) / bm;
    astunden[S][StdCol::ZusatzIntegration] = sumOf(StdCol::ZusatzIntegration, nabrbegmon, nabrendmon);
    astunden[S][StdCol::IntegrationFerien] = sumOf(StdCol::IntegrationFerien, nabrbegmon, nabrendmon) / bm;
    astunden[S][StdCol::ZusatzIntegrationFerien] =
        sumOf(StdCol::ZusatzIntegrationFerien, nabrbegmon, nabrendmon);
    // The second summary starts as a copy of the first; its hours and weighted hours are then
    // replaced by the holiday figures.
    for (int c = int(StdCol::Stunden); c <= int(StdCol::StundenBereich3); ++c)
        astunden[S + 1][StdCol(c)] = astunden[S][StdCol(c)];
    astunden[S + 1][StdCol::Stunden] = astunden[S][StdCol::StundenFerien];
    astunden[S + 1][StdCol::Gewichtet] = astunden[S][StdCol::GewichtetFerien];
    return true;
}

QString boanalysebelegungsdaten::getarraytext() const
{
    QString out;
    // Both summary rows are included, so twelve months give 14 values a line.
    const int rows = nabrmonate + 2;
    const auto cell = [](double v) {
        return typetostr(v == std::floor(v) ? Value(qint64(v)) : Value(v)) + u'\t';
    };
    for (int c = int(StdCol::Stunden); c <= int(StdCol::U3Zeitfaktor); ++c) {
        for (int r = 1; r <= rows; ++r)
            out += cell(astunden[size_t(r)][StdCol(c)]);
        out += u'\r';
    }
    out += u'\r';
    for (int c = int(KiCol::Kinder); c <= int(KiCol::Bereich3); ++c) {
        for (int r = 1; r <= rows; ++r)
            out += cell(akinder[size_t(r)][KiCol(c)]);
        out += u'\r';
    }
    return out;
}

void boanalysebelegungsdaten::copyto(boextbelegungsdaten &target) const
{
    target.nabrjahr = nabrjahr;
    target.nabrmonate = nabrmonate;
    target.nabrbegmon = nabrbegmon;
    target.nabrendmon = nabrendmon;
    target.nsummonate = nsummonate;
    target.nsumidx = nsumidx;
    target.cdatamode = cdatamode;
    target.lbezirkabrechnung = lbezirkabrechnung;
    target.nfaktor45 = nfaktor45;
    target.nfoerderfaktor45 = nfoerderfaktor45;
    // The reset comes after the settings and before the tables, so the copied rows replace
    // whatever it leaves in the target.
    target.resetdata();
    target.astunden = astunden;
    target.akinder = akinder;
    target.nbetreuungsmonate = nbetreuungsmonate;
    target.llandkita = llandkita;
}

} // namespace kita
