/*
 * Serves the figures of a settlement as numbers or German text, and works out the factor 4.5 + x
 * from an employer's gross cost and back. The getters take a month's value from the owner's ad, bd
 * or obf, and most pass it to getvalue, which rounds and formats in one place; mode "N" lets one
 * getter use another's plain number. The factor methods all start with integrationRange, which
 * sets the months on ad and collects the hours the formulas need. getfaktor45 and getfaktor45alt
 * also leave their result in nfaktor45plusx.
 */
#include "data/datareader.h"
#include "funding/abrechnungsdaten.h"
#include "kitayear/belegungsdaten.h"
#include "kitayear/buchungsfaktoren.h"
#include "kitayear/engineoptions.h"
#include "kitayear/foerderwerte.h"
#include "kitayear/kitajahr.h"
#include "util/messages.h"
#include "util/money.h"
#include "util/moneytext.h"

#include <cmath>

namespace kita {

namespace {

// Halves go away from zero, but on the binary value: 1.005 * 100 lands just under 100.5, so the
// result is 1.0 and not 1.01.
double round2(double v, int decimals = 2)
{
    const double f = std::pow(10.0, decimals);
    return std::round(v * f) / f;
}

// The fixed six decimals guarantee a point in the text, so cutting zeros stops there and cannot
// eat into the whole number: 10 becomes "10.000000", then "10.", then "10", while 12.5 ends as
// "12,5".
QString plainText(double v)
{
    QString t = QString::number(v, 'f', 6);
    while (t.endsWith(u'0'))
        t.chop(1);
    if (t.endsWith(u'.'))
        t.chop(1);
    return t.replace(u'.', u',');
}

QString moneyText(double v, int decimals = 2)
{
    if (decimals == 2)
        return YToC(Value(Money::fromDouble(v)), true);
    QLocale l(QLocale::German);
    return l.toString(v, 'f', decimals);
}

// Months count from 1 and slot 0 is never read. A month outside the vector reads as 0.0, so
// callers need no size check of their own.
template <class A> double at(const std::vector<A> &v, int m)
{
    return m >= 1 && size_t(m) < v.size() ? double(v[size_t(m)]) : 0.0;
}

} // namespace

// Mode "C" forces text, an empty mode follows lreturnstringvalues, and any other mode, such as
// "N", gives the number. A negative decimals means no rounding and, in text, no money format.
Value boabrechnungsdatenprovider::getvalue(double value, int decimals, const QString &mode,
                                           bool nonullstring) const
{
    const bool text = mode == u"C" || (mode.isEmpty() && lreturnstringvalues);
    // Rounding comes before the zero test below, so 0.004 with two decimals is treated as zero,
    // and -0.004 cannot show up as a negative zero in the text.
    if (decimals >= 0)
        value = round2(value, decimals);
    if (!text)
        return value;
    if (value == 0.0)
        return nonullstring ? QString() : (decimals >= 0 ? moneyText(0.0, decimals) : QStringLiteral("0"));
    return decimals >= 0 ? moneyText(value, decimals) : plainText(value);
}

double boabrechnungsdatenprovider::bd(int m, StdCol c) const
{
    return m_owner.bd->stunden(m, c);
}

double boabrechnungsdatenprovider::kinder(int m, KiCol c) const
{
    return m_owner.bd->kinder(m, c);
}

int boabrechnungsdatenprovider::landmax(int m) const
{
    return m_owner.obf->getmaxlandkinder(nabrjahr, m);
}

// Share in percent of the required qualified hours that were worked, for a given staffing ratio.
// With 440 weighted hours and ratio 11 the requirement is 440 / 11 * 5 = 200, so 150 hours in
// column 2 give 75. Without weighted hours there is no requirement to divide by and the result is
// 0.
double boabrechnungsdatenprovider::quotaAt(int m, double ratio) const
{
    const double h = bd(m, StdCol::GewichtetFk);
    const auto &w = m_owner.ad->awostunden;
    const double f = m >= 1 && size_t(m) < w.size() ? w[size_t(m)][2] : 0.0;
    return h > 0 ? f * 100.0 / (h / ratio * 5.0) : 0.0;
}

Value boabrechnungsdatenprovider::getas(int m, const QString &mode) const
{
    return getvalue(at(m_owner.ad->aas, m), 2, mode, false);
}

Value boabrechnungsdatenprovider::getfkq(int m, const QString &mode) const
{
    return getvalue(at(m_owner.ad->afq, m), 2, mode, false);
}

Value boabrechnungsdatenprovider::getmindestfachkraftstunden(int m, const QString &mode) const
{
    const auto &a = m_owner.ad->aminpstdfk;
    return getvalue(m >= 1 && size_t(m) < a.size() ? a[size_t(m)][1] : 0.0, 2, mode, false);
}

// The same requirement formula as in quotaAt, but on the Gewichtet hours and with the minimum
// ratio of the month: 460 hours at 11.5 need 200. A ratio of 0 or less gives 0 instead of a
// division.
Value boabrechnungsdatenprovider::getmindestpersonalstunden(int m, const QString &mode) const
{
    const double r = m_owner.obf->getminas(nabrjahr, m);
    return getvalue(r > 0 ? bd(m, StdCol::Gewichtet) * 5.0 / r : 0.0, 2, mode, false);
}

Value boabrechnungsdatenprovider::getpersonalstunden(int m, const QString &mode) const
{
    const auto &w = m_owner.ad->awostunden;
    return getvalue(m >= 1 && size_t(m) < w.size() ? w[size_t(m)][1] : 0.0, 2, mode, false);
}

Value boabrechnungsdatenprovider::getfachkraftstunden(int m, const QString &mode) const
{
    const auto &w = m_owner.ad->awostunden;
    return getvalue(m >= 1 && size_t(m) < w.size() ? w[size_t(m)][2] : 0.0, 2, mode, false);
}

Value boabrechnungsdatenprovider::getpersonalstundenabweichung(int m, const QString &mode) const
{
    return getvalue(getpersonalstunden(m, QStringLiteral("N")).toDouble() -
                        getmindestpersonalstunden(m, QStringLiteral("N")).toDouble(),
                    2, mode, false);
}

Value boabrechnungsdatenprovider::getfachkraftstundenabweichung(int m, const QString &mode) const
{
    return getvalue(getfachkraftstunden(m, QStringLiteral("N")).toDouble() -
                        getmindestfachkraftstunden(m, QStringLiteral("N")).toDouble(),
                    2, mode, false);
}

Value boabrechnungsdatenprovider::getbuchungsstunden(int m, const QString &mode) const
{
    return getvalue(bd(m, StdCol::Stunden), 2, mode, false);
}

Value boabrechnungsdatenprovider::getbuchungsstundengewichtet(int m, const QString &mode) const
{
    return getvalue(bd(m, StdCol::Gewichtet), 2, mode, false);
}

Value boabrechnungsdatenprovider::getbuchungsstundenfkq(int m, const QString &mode) const
{
    return getvalue(bd(m, StdCol::GewichtetFk), 2, mode, false);
}

// Rounded here to one decimal and passed on with -1, so that text comes out through plainText:
// 12.0 reads "12" and 12.5 reads "12,5", where the money format would force a fixed number of
// decimals.
Value boabrechnungsdatenprovider::getkinder(int m, const QString &mode) const
{
    return getvalue(round2(kinder(m, KiCol::Kinder), 1), -1, mode, false);
}

Value boabrechnungsdatenprovider::getkinderbehindert(int m, const QString &mode) const
{
    return getvalue(round2(kinder(m, KiCol::Integrativ), 1), -1, mode, false);
}

// Unlike the two child counts above, a zero here becomes an empty text.
Value boabrechnungsdatenprovider::getanteilkinderueber3stunden(int m, const QString &mode) const
{
    return getvalue(round2(kinder(m, KiCol::AnteilUeberDreiStunden), 1), -1, mode, true);
}

Value boabrechnungsdatenprovider::getasland(int m, const QString &mode) const
{
    return getvalue(at(m_owner.ad->aasland, m), 2, mode, false);
}

Value boabrechnungsdatenprovider::getfkqland(int m, const QString &mode) const
{
    return getvalue(at(m_owner.ad->afqland, m), 2, mode, false);
}

Value boabrechnungsdatenprovider::getmindestfachkraftstundenland(int m, const QString &mode) const
{
    return getvalue(at(m_owner.ad->aminpstdfkland, m), 2, mode, false);
}

// January to April 2012 are computed afresh at ratio 11.0; other months take the stored quota, the
// same one getfkq returns.
Value boabrechnungsdatenprovider::getfkqbezirk(int m, const QString &mode) const
{
    const double q = nabrjahr == 2012 && m < 5 ? quotaAt(m, 11.0) : at(m_owner.ad->afq, m);
    return getvalue(q, 2, mode, false);
}

// Compares the unrounded child count, and needs at least some children. A count equal to landmax
// no longer qualifies.
bool boabrechnungsdatenprovider::islandmonat(int m) const
{
    const double k = kinder(m, KiCol::Kinder);
    return m >= 1 && m <= nabrmonate && k > 0 && k < landmax(m);
}

// Fills a small month up to the next step: with a landmax of 22, 8 children give 10, 15 give 22
// and 25 give 0, which is blank in text. The count comes rounded from getkinder, so 9.96 is
// already 10.0 and goes to the second step.
Value boabrechnungsdatenprovider::getfiktivekinder(int m, const QString &mode) const
{
    double v = 0;
    if (m >= 1 && m <= nabrmonate) {
        const double k = getkinder(m, QStringLiteral("N")).toDouble();
        const int n = landmax(m);
        v = k < 10 ? 10 : (k < n ? n : 0);
    }
    return getvalue(v, -1, mode, true);
}

Value boabrechnungsdatenprovider::getdurchschnittbuchungszeitkategorie(int m, const QString &mode) const
{
    double v = 0;
    if (islandmonat(m)) {
        // Until April 2012 the hours are spread over a fixed 10 or 22 children, whatever landmax
        // says; from May 2012 on, the actual regular children are the divisor.
        if (nabrjahr < 2012 || (nabrjahr == 2012 && m < 5)) {
            const double k = kinder(m, KiCol::Kinder), h = bd(m, StdCol::StundenLand);
            v = k < 10 ? h / 10.0 : h / 22.0;
        } else {
            const double regular = kinder(m, KiCol::KibigRegel);
            // Rounds up to whole hours: 33 hours for 6 children are 5.5 and become 6. The tiny
            // deduction keeps floating-point noise from lifting an exact 5 to 6.
            v = regular > 0 ? std::ceil(bd(m, StdCol::StundenKibigRegel) / regular - 1e-9) : 0.0;
        }
    }
    // Only an explicit "C" gives text here; lreturnstringvalues is not consulted. The text is
    // rounded to whole hours, so 165 / 22 = 7.5 reads "8 Std.", while the number stays 7.5.
    if (mode == u"C")
        return v > 0 ? QString::number(qRound(v)) + QStringLiteral(" Std.") : QString();
    return v;
}

// Around a change of rules the text carries two quotas, the second in parentheses; after 2012 it
// is just the stored one. In 2012 the order depends on the region version: west shows a single
// figure per month, otherwise the quota at 11.0 leads and the stored one follows.
QString boabrechnungsdatenprovider::getfkqstring(int m) const
{
    const QString t = getfkq(m, QStringLiteral("C")).toString();
    if (nabrjahr > 2012)
        return t;
    // The transition rule of 2012 is off exactly where the region version is "W".
    const bool west = !engineopt::lurbisaug2013();
    // A zero quota is left blank, but the parentheses around it remain.
    auto money = [](double v) { return v == 0.0 ? QString() : moneyText(v); };
    if (m >= 1 && m <= 12) {
        if (nabrjahr == 2008 || (nabrjahr == 2009 && m < 5))
            return t + QStringLiteral(" (") + money(at(m_owner.ad->afqalt, m)) + u')';
        if (nabrjahr == 2012 && west)
            return m < 5 ? money(quotaAt(m, 11.0)) : t;
        if (nabrjahr == 2012)
            return money(quotaAt(m, 11.0)) + QStringLiteral(" (") + t + u')';
        return t;
    }
    // Month 13 stands for the mean of the twelve months, at 11.0 and at 11.5. The divisor is 12 in
    // any case, so a month without hours pulls the mean down. The quota grows in proportion to the
    // ratio: a mean of 88 at 11.0 is 92 at 11.5.
    if (nabrjahr == 2012 && !west && m == 13) {
        double a = 0, b = 0;
        for (int i = 1; i <= 12; ++i) {
            a += quotaAt(i, 11.0);
            b += quotaAt(i, 11.5);
        }
        return money(round2(a / 12)) + QStringLiteral(" (") + money(round2(b / 12)) + u')';
    }
    // Month 14 applies the formula of quotaAt to slot 13 of the staff hours, but with the
    // GewichtetFkFerien hours as its base.
    if (nabrjahr == 2012 && !west && m == 14) {
        const auto &w = m_owner.ad->awostunden;
        const double f = w.size() > 13 ? w[13][2] : 0.0;
        const double h = bd(13, StdCol::GewichtetFkFerien);
        return money(h > 0 ? f * 100.0 / (h / 11.0 * 5.0) : 0.0) + QStringLiteral(" (") + t + u')';
    }
    return t;
}

// Keeps a failed read (no value) apart from a facility without a row (0 places), so that
// getauslastung can pass the failure on instead of reporting 0 percent.
std::optional<double> boabrechnungsdatenprovider::geteinrichtungsplaetze() const
{
    QueryResult r;
    const ReadOutcome read = readDataRows(QStringLiteral("xm"), QStringLiteral("%s\\sysman s"),
                                          QStringLiteral("s.pludrei, s.plregel, s.plinteg, s.plschueler"),
                                          QStringLiteral("s.mannr = ?"), {engineopt::mannr()}, QString(), r);
    if (read == ReadOutcome::Failed)
        return std::nullopt;
    if (read != ReadOutcome::Rows)
        return 0.0;
    return r.value(0, QStringLiteral("pludrei")).toDouble() +
           r.value(0, QStringLiteral("plregel")).toDouble() +
           r.value(0, QStringLiteral("plinteg")).toDouble() +
           r.value(0, QStringLiteral("plschueler")).toDouble();
}

std::optional<double> boabrechnungsdatenprovider::getauslastung() const
{
    const std::optional<double> places = geteinrichtungsplaetze();
    if (!places)
        return std::nullopt;
    // The child count sits in the slot after the last settlement month. 45 children on 60 places
    // give 75; no places give 0 rather than a division by zero.
    return *places > 0 ? round2(kinder(nabrmonate + 1, KiCol::Kinder) * 100.0 / *places) : 0.0;
}

// ---- the factor 4.5 + x

detail::Integrationsmonate boextabrechnungsdaten::integrationRange()
{
    // Comes first because nsummonate, nabrbegmon and czmonate are read from the same object below.
    ad->setabrmonate(cabrmode);
    detail::Integrationsmonate r;
    r.b.assign(size_t(ad->nsummonate) + 1, 0.0);
    for (int i = 1; i <= ad->nsummonate; ++i) {
        // Turns the position in the period into a month index: with nabrbegmon 9, position 1 is
        // month 9 and position 4 is month 12. Months with fewer than 3 integrative children keep
        // 0.0 hours and are not counted in integ.
        const int m = ad->nabrbegmon + i - 1;
        if (size_t(m) < bd->akinder.size() && bd->akinder[size_t(m)][KiCol::Integrativ] > 2) {
            r.b[size_t(i)] = bd->astunden[size_t(m)][StdCol::Integration];
            ++r.integ;
        }
    }
    // This string counts from 0 while b counts from 1, hence the i - 1 wherever both are read
    // together.
    r.z = ad->czmonate.mid(ad->nabrbegmon - 1, ad->nsummonate);
    r.zcount = int(r.z.count(u'Z'));
    // Mode "K" takes the base value of the following year.
    const int j = cabrmode == u"K" ? nabrjahr + 1 : nabrjahr;
    r.bw = obf->getbasiswertofyear(j).toDouble();
    return r;
}

namespace {
const QString kNoZusatzkraft =
    QStringLiteral("Es konnte keine Anstellung einer Zusatzkraft im Betreuungsjahr ermittelt werden.");
}

// Spreads the cost share over the average integration hours. A gross of 30000 at base value 1200
// gives g = 24000 / 2400 = 10; 240 hours in 12 months average 20, so the factor is 4.5 + 10 / 20 =
// 5.0. Both fields are reset first, so without usable input they hold 0 and 4.5.
double boextabrechnungsdaten::getfaktor45(double arbeitgeberbrutto)
{
    nbzfaktorintegkinder = 0;
    nfaktor45plusx = 4.5;
    const detail::Integrationsmonate r = integrationRange();
    double s = 0;
    for (double b : r.b)
        s += b;
    if (arbeitgeberbrutto > 0 && s > 0 && r.integ > 0) {
        // Having no "Z" month only triggers a notice; the calculation goes on with all counted
        // months.
        if (r.zcount == 0)
            MsgInfo(kNoZusatzkraft +
                    QStringLiteral("\n\nFür die weitere Berechnung wird davon ausgegangen, dass für "
                                   "alle Betreuungsmonate, in denen mind. 3 integrative Kinder "
                                   "betreut werden auch eine Zusatzkraft tätig ist."));
        const double g = arbeitgeberbrutto * 0.8 / (r.bw * 2);
        nbzfaktorintegkinder = s / r.integ;
        nfaktor45plusx = 4.5 + g / nbzfaktorintegkinder;
    } else if (arbeitgeberbrutto <= 0) {
        MsgInfo(QStringLiteral("Bitte geben Sie das Arbeitgeberbrutto an."));
    }
    return nfaktor45plusx;
}

// The way back from factor to gross. The example of getfaktor45, with its twelve months, returns:
// 0.5 * 240 * 1200 * 4 / 19.2 = 30000. Factors up to 4.5 or above 20 give 0.
double boextabrechnungsdaten::getfaktor45agb(double faktor)
{
    const detail::Integrationsmonate r = integrationRange();
    if (faktor <= 4.5 || faktor > 20.0)
        return 0;
    double s = 0;
    for (double b : r.b)
        s += b;
    return (faktor - 4.5) * s * r.bw * 4 / 19.2;
}

namespace detail {

// Unlike getfaktor45, this first demands that the staffing ratio was kept, and then averages one
// factor per month instead of averaging the hours. Each way out without a result returns the bare
// 4.5 after a message, except when no month counts at the end.
double faktor45alt(const Integrationsmonate &r, int walkEnd, double agb, double minR,
                   const std::function<double(int)> &ratioOf)
{
    const int n = int(r.b.size()) - 1;
    if (agb <= 0 || r.integ <= 0) {
        MsgInfo(agb <= 0 ? QStringLiteral("Bitte geben Sie das Arbeitgeberbrutto an.") : kNoZusatzkraft);
        return 4.5;
    }
    double g;
    if (r.zcount == 0) {
        MsgInfo(kNoZusatzkraft +
                QStringLiteral("\n\nFür die weitere Berechnung wird davon ausgegangen, dass für "
                               "alle Betreuungsmonate, in denen mind. 3 integrative Kinder "
                               "betreut werden auch eine Zusatzkraft tätig ist."));
        g = agb * 0.8 * 12 / (r.integ * r.bw);
    } else {
        // Only the marked months share the yearly cost here; without marks, every month with
        // enough integrative children does.
        g = agb * 0.8 * 12 / (r.zcount * r.bw);
    }
    bool pass = false;
    // Hours in month 1 or 2 leave the decision to month 3 alone. Otherwise each later month with
    // hours is judged by the ratio of the month after it.
    if (n >= 2 && r.b[1] + r.b[2] > 0) {
        pass = ratioOf(3) <= minR;
    } else {
        for (int i = 3; i <= std::min(walkEnd, n); ++i) {
            if (r.b[size_t(i)] <= 0)
                continue;
            // Ends the walk but keeps an earlier success: if hours start in month 5 and month 6
            // meets the ratio, a higher ratio in month 8 no longer matters.
            if (ratioOf(i + 1) > minR)
                break;
            pass = true;
        }
    }
    if (!pass) {
        MsgInfo(QStringLiteral("Der notwendige Anstellungsschlüssel ist nicht einhalten!"));
        return 4.5;
    }
    double sum = 0;
    int count = 0;
    for (int i = 1; i <= n; ++i) {
        const double b = r.b[size_t(i)];
        // Once any month is marked "Z", only marked months with hours count. The size test is
        // needed because mid() returns a shorter string when czmonate ends early.
        if (b > 0 && (r.zcount == 0 || (i <= r.z.size() && r.z.at(i - 1) == u'Z'))) {
            // With g = 24, months of 12 and 24 hours give 5.5 and 5.0, so the mean is 5.25.
            sum += 4.5 + (g / b) / 2;
            ++count;
        }
    }
    return count > 0 ? sum / count : 4.5;
}

// Solves the averaging in faktor45alt for the gross. p / q equals 2 divided by the sum of the
// reciprocal hours: for 12 and 24 hours p = 576 and q = 36, so p / q = 16, and factor 5.25 leads
// back to 0.75 * 2 * 16 = 24, the g of that example.
double faktor45agbalt(const Integrationsmonate &r, double faktor)
{
    if (faktor <= 4.5 || faktor > 10.0)
        return 0;
    std::vector<double> c;
    for (int i = 1; i < int(r.b.size()); ++i) {
        const double b = r.b[size_t(i)];
        if (b > 0 && (r.zcount == 0 || (i <= r.z.size() && r.z.at(i - 1) == u'Z')))
            c.push_back(b);
    }
    if (c.empty())
        return 0;
    double product = 1;
    for (double v : c)
        product *= v;
    const double p = 2 * product;
    double q = c.size() == 1 ? 1 : 0;
    if (c.size() > 1)
        for (size_t i = 0; i < c.size(); ++i) {
            double others = 1;
            for (size_t k = 0; k < c.size(); ++k)
                if (k != i)
                    others *= c[k];
            q += others;
        }
    const double n = double(c.size());
    const double g = ((faktor - 4.5) * n * p / q) * r.bw;
    // Undoes the 0.8 * 12 and the division by the number of months: 24 at base value 1000 with two
    // months is 24000 * 2 / 9.6 = 5000.
    return g * (r.zcount > 0 ? r.zcount : n) / 9.6;
}

} // namespace detail

double boextabrechnungsdaten::getfaktor45alt(double agb)
{
    const detail::Integrationsmonate r = integrationRange();
    const int j = cabrmode == u"K" ? nabrjahr + 1 : nabrjahr;
    // Read only after integrationRange, which calls setabrmonate on ad.
    const int begin = ad->nabrbegmon;
    nfaktor45plusx =
        detail::faktor45alt(r, ad->nsummonate, agb, obf->getminasofkitajahr(j, true), [&](int i) {
            const int m = begin + i - 1;
            return m >= 1 && size_t(m) < ad->aas.size() ? ad->aas[size_t(m)] : 0.0;
        });
    return nfaktor45plusx;
}

// Returns the gross only; nfaktor45plusx stays as it was.
double boextabrechnungsdaten::getfaktor45agbalt(double faktor)
{
    return detail::faktor45agbalt(integrationRange(), faktor);
}

} // namespace kita
