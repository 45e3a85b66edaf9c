// A model's figures after an edit of its child lines. The occupancy sums of a month come
// from that month of every line alone, and the booking areas and fees are plain sums of
// each line's months: an edit of one child's month is thus gathered again for that month
// only, and its areas and fees are corrected by the line's old and new values. Everything
// that is computed from the months' sums (year sums, staffing key, funding) follows as in
// the whole computation, so that both give the same figures.
#include "analysis/analyseabrechnung.h"
#include "funding/abrechnungsdaten.h"
#include "funding/anstellungsdaten.h"
#include "kitayear/engineoptions.h"

namespace kita {

struct boanalyseabrechnung::Stand
{
    // The settings the computation was made with.
    int nabrjahr = 0;
    QString cabrmode;
    bool lbezirkabrechnung = false;
    double nfaktor45 = 0, nfoerderfaktor45 = 0;
    QString cbezirk;
    int nkindercount = 0;
    bobuchungsfaktoren *obf = nullptr;
    // The lines and what was summed from them.
    QList<AnalysisChildLine> akibu;
    QList<AnalysisStaffLine> apersonal;
    std::array<std::array<Money, 4>, 15> akibei{};
    std::vector<KiRow> rohkinder;
    std::vector<StdRow> rohstunden;
    std::array<std::array<double, 4>, 4> akb{};
    std::array<std::array<Money, 5>, 14> aebetrag{};
};

namespace {

int twoDigits(const QString &text, int pos)
{
    return text.mid(pos, 2).trimmed().toInt();
}

int digit(const QString &text, int pos)
{
    return pos < text.size() ? text.at(pos).digitValue() : -1;
}

bool sameStaff(const QList<AnalysisStaffLine> &a, const QList<AnalysisStaffLine> &b)
{
    if (a.size() != b.size())
        return false;
    for (int i = 0; i < a.size(); ++i) {
        const AnalysisStaffLine &x = a[i], &y = b[i];
        if (x.quali != y.quali || x.hours != y.hours || x.zkHours != y.zkHours || x.mabid != y.mabid ||
            x.status != y.status || x.origin != y.origin || x.persnr != y.persnr || x.costs != y.costs)
            return false;
    }
    return true;
}

// The month's part of a line: its weighting, category, funding, subsidy and area.
bool sameMonth(const AnalysisChildLine &a, const AnalysisChildLine &b, int m)
{
    return a.gew.mid(m - 1, 1) == b.gew.mid(m - 1, 1) &&
           a.zeit.mid(2 * (m - 1), 2) == b.zeit.mid(2 * (m - 1), 2) &&
           a.foerd.mid(m - 1, 1) == b.foerd.mid(m - 1, 1) &&
           a.monpar.mid(m - 1, 1) == b.monpar.mid(m - 1, 1) && a.ber.mid(m - 1, 1) == b.ber.mid(m - 1, 1);
}

// What a line gives to every month at once: its removal, pre-course, holiday bookings.
bool sameWholeLine(const AnalysisChildLine &a, const AnalysisChildLine &b)
{
    return (a.status == u"D") == (b.status == u"D") && a.monpar.mid(12) == b.monpar.mid(12) &&
           a.zeit.mid(24) == b.zeit.mid(24) && a.gew.mid(12) == b.gew.mid(12) && a.ferientage == b.ferientage;
}

} // namespace

void boanalyseabrechnung::merkestand()
{
    if (!m_stand)
        m_stand = std::make_shared<Stand>();
    Stand &s = *m_stand;
    s.nabrjahr = nabrjahr;
    s.cabrmode = cabrmode;
    s.lbezirkabrechnung = lbezirkabrechnung;
    s.nfaktor45 = bd->nfaktor45;
    s.nfoerderfaktor45 = bd->nfoerderfaktor45;
    s.cbezirk = bd->cbezirk;
    s.nkindercount = nkindercount;
    s.obf = obf;
    s.akibu = akibu;
    s.apersonal = apersonal;
    s.akibei = oangb.akibei;
    s.rohkinder = m_rohkinder;
    s.rohstunden = m_rohstunden;
    s.akb = akb;
    s.aebetrag = aebetrag;
}

void boanalyseabrechnung::calcaenderungen()
{
    Stand *s = m_stand.get();
    if (!s || s->nabrjahr != nabrjahr || s->cabrmode != cabrmode ||
        s->lbezirkabrechnung != lbezirkabrechnung || s->nfaktor45 != bd->nfaktor45 ||
        s->nfoerderfaktor45 != bd->nfoerderfaktor45 || s->cbezirk != engineopt::bezirk() ||
        s->nkindercount != nkindercount || s->obf != obf || s->akibu.size() != akibu.size() ||
        nkindercount > akibu.size()) {
        calcanalyse();
        return;
    }
    // The months and lines that changed since the last computation.
    std::array<bool, kAnalysisMonths + 1> months{};
    QList<int> lines;
    for (int i = 0; i < nkindercount; ++i) {
        const AnalysisChildLine &o = s->akibu.at(i), &n = akibu.at(i);
        if (o.gew == n.gew && o.zeit == n.zeit && o.foerd == n.foerd && o.ber == n.ber &&
            o.monpar == n.monpar && o.status == n.status && o.ferientage == n.ferientage)
            continue;
        lines << i;
        // Holiday bookings move to the last booked months: any month may change with them.
        const bool whole = !sameWholeLine(o, n) || getfbzeiten(o.zeit, o.ferientage) != o.zeit ||
                           getfbzeiten(n.zeit, n.ferientage) != n.zeit;
        for (int m = 1; m <= kAnalysisMonths; ++m)
            months[size_t(m)] = months[size_t(m)] || whole || !sameMonth(o, n, m);
    }

    // The occupancy sums: the changed months gathered again from every line in order, as
    // the whole computation adds them.
    boanalysebelegungsdaten &b = *bd;
    b.obf = obf;
    b.nabrjahr = nabrjahr;
    b.cdatamode = cabrmode;
    b.lbezirkabrechnung = lbezirkabrechnung;
    b.cbezirk = engineopt::bezirk();
    b.nabrmonate = kAnalysisMonths;
    b.setabrmonate(cabrmode);
    b.akinder = s->rohkinder;
    b.astunden = s->rohstunden;
    if (!lines.isEmpty()) {
        for (int m = 1; m <= kAnalysisMonths; ++m) {
            if (!months[size_t(m)])
                continue;
            b.akinder[size_t(m)] = KiRow{};
            b.astunden[size_t(m)] = StdRow{};
        }
        for (int i = 0; i < nkindercount; ++i) {
            const AnalysisChildLine &l = akibu.at(i);
            if (l.status == u"D")
                continue;
            const QString fb = getfbzeiten(l.zeit, l.ferientage);
            for (int m = 1; m <= kAnalysisMonths; ++m)
                if (months[size_t(m)])
                    addkindmonat(l, fb, m);
        }
    }
    m_rohkinder = b.akinder;
    m_rohstunden = b.astunden;
    b.nkindercount = 0;
    b.sumbelegungsdaten();
    llandkita = b.llandkita;

    // Booking areas and fees: the changed lines' old months taken out, their new ones in.
    akb = s->akb;
    aebetrag = s->aebetrag;
    const bool feesChanged = s->akibei != oangb.akibei;
    for (int i : std::as_const(lines)) {
        for (const auto &[l, sign] : {std::pair{&s->akibu.at(i), -1}, std::pair{&akibu.at(i), 1}}) {
            if (l->status == u"D")
                continue;
            for (int m = 1; m <= kAnalysisMonths; ++m) {
                const int area = digit(l->ber, m - 1);
                const int c = twoDigits(l->zeit, 2 * (m - 1));
                if (area >= 1 && area <= 3) {
                    akb[2][size_t(area)] += sign;
                    akb[3][size_t(area)] += sign * (c + 1);
                }
                if (feesChanged || area < 1 || area > 3 || c < 1 || c > 12)
                    continue;
                const Money fee = oangb.akibei[size_t(c)][size_t(area)];
                aebetrag[size_t(m)][size_t(area + 1)] += fee * qint64(sign);
                aebetrag[size_t(m)][1] += fee * qint64(sign);
            }
        }
    }
    for (int a = 1; a <= 3; ++a)
        akb[1][size_t(a)] = akb[2][size_t(a)] > 0 ? akb[3][size_t(a)] / akb[2][size_t(a)] : 0.0;
    if (feesChanged) {
        calcbeitragssummen();
    } else {
        for (int c = 1; c <= 4; ++c) {
            Money sum;
            for (int m = 1; m <= kAnalysisMonths; ++m)
                sum += aebetrag[size_t(m)][size_t(c)];
            aebetrag[13][size_t(c)] = sum;
        }
    }

    // Staffing key and quota against the new sums; the staff sums only when staff changed.
    if (!sameStaff(s->apersonal, apersonal)) {
        calcpersonalsummen();
    } else {
        boAbrD->nabrjahr = nabrjahr;
        boAbrD->nabrmonate = kAnalysisMonths;
        boAbrD->cabrmode = cabrmode;
        DP->nabrjahr = nabrjahr;
        DP->nabrmonate = kAnalysisMonths;
        bd->copyto(*boAbrD->bd);
        ad->getkitajahrfaktoren(nabrjahr, *boAbrD->bd);
    }
    calcfoerderung();
    merkestand();
}

} // namespace kita
