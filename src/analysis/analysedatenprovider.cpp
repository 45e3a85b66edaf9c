/*
 * Hands out the results of an analysis as single figures, each a number or a display text
 * depending on one switch. The base class reads through the borrowed pointer boada and builds on
 * virtual accessors; the model provider owns an engine, points boada at it and answers from its
 * tables. A call such as getanalyse loads a stored analysis or creates a temporary one and has it
 * calculated, after which the accessors have data to read. sethhanalyse comes last, because it
 * carries the calculated totals over into the budget analysis.
 */
#include "analysis/analysedatenprovider.h"

#include "analysis/analyseabrechnung.h"
#include "data/datareader.h"
#include "funding/anstellungsdaten.h"
#include "kitayear/buchungsfaktoren.h"
#include "kitayear/engineoptions.h"
#include "kitayear/foerderwerte.h"
#include "util/moneytext.h"
#include "util/strings.h"

#include <cmath>

namespace kita {

namespace {

double round2(double v)
{
    return std::round(v * 100.0) / 100.0;
}

// Tables may be shorter than the row or column asked for, and the answer is then 0. The negative
// test must precede the cast, which would turn -1 into a huge index.
template <typename Rows> double cell(const Rows &rows, int row, size_t column)
{
    return row >= 0 && size_t(row) < rows.size() && column < rows[size_t(row)].size()
               ? rows[size_t(row)][column]
               : 0.0;
}

double at(const std::vector<double> &v, int row)
{
    return row >= 0 && size_t(row) < v.size() ? v[size_t(row)] : 0.0;
}

// Month 13 is the year's row of the table; the months are its first rows.
int staffrow(const boextanstellungsdaten &ad, int nmon)
{
    return nmon == 13 ? ad.nsumidx : nmon;
}

} // namespace

boanalysedatenprovider::~boanalysedatenprovider() = default;

Value boanalysedatenprovider::getvalue(double nvalue, bool lround) const
{
    if (lround) {
        // Rounding happens before the conversion to money, so number and text show the same cents.
        const double v = round2(nvalue);
        return texts() ? Value(YToC(Value(Money::fromDouble(v)))) : Value(v);
    }
    return texts() ? Value(ntostr(Value(nvalue))) : Value(nvalue);
}

// Only "as" selects the first list; any other name reads afq. Without staff data the result is 0.
double boanalysedatenprovider::staffvalue(const char *which, int nmon) const
{
    if (!boada || !boada->ad)
        return 0;
    const boextanstellungsdaten &ad = *boada->ad;
    return at(qstrcmp(which, "as") == 0 ? ad.aas : ad.afq, staffrow(ad, nmon));
}

Value boanalysedatenprovider::getas(int nmon) const
{
    return getvalue(staffvalue("as", nmon), true);
}

Value boanalysedatenprovider::getfkq(int nmon) const
{
    return getvalue(staffvalue("fq", nmon), true);
}

// Works the amount out from the factor sum: factors of 30 and a base value of 1200 give 30 * 1200
// / 6 = 6000. It needs initanalyse first, which sets nbasiswert. The model provider overrides this
// with the amounts its engine has stored.
Value boanalysedatenprovider::getfoerderbetrag(int nmon) const
{
    double factors = 0;
    if (boada && boada->bd) {
        const boanalysebelegungsdaten &bd = *boada->bd;
        const int row = nmon == 13 ? bd.nsumidx : nmon;
        if (row >= 0 && size_t(row) < bd.astunden.size())
            factors = bd.astunden[size_t(row)][StdCol::Foerderfaktor];
    }
    return getvalue(factors * nbasiswert.toDouble() / 6.0, true);
}

Value boanalysedatenprovider::getfachkraftstundenabweichung(int nmon) const
{
    // number() switches texts off while the two figures are fetched; otherwise the subtraction
    // would have to read formatted texts back. A negative result means fewer hours than the
    // minimum.
    return getvalue(number([&] { return getfachkraftstunden(nmon); }) -
                        number([&] { return getmindestfachkraftstunden(nmon); }),
                    true);
}

Value boanalysedatenprovider::getpersonalstundenabweichung(int nmon) const
{
    return getvalue(number([&] { return getpersonalstunden(nmon); }) -
                        number([&] { return getmindestpersonalstunden(nmon); }),
                    true);
}

// Keeps a failed read apart from a facility without a record: the first gives no value, the second
// 0 places.
std::optional<double> boanalysedatenprovider::geteinrichtungsplaetze() const
{
    QueryResult r;
    const ReadOutcome read =
        readDataRows(QStringLiteral("xm"), QStringLiteral("%s\\sysman s"),
                     QStringLiteral("s.pludrei, s.plregel, s.plinteg, s.plschueler"),
                     QStringLiteral("s.mannr = ?"), {Value(engineopt::mannr())}, QString(), r);
    if (read == ReadOutcome::Failed)
        return std::nullopt;
    if (read != ReadOutcome::Rows)
        return 0.0;
    double places = 0;
    for (const char *f : {"pludrei", "plregel", "plinteg", "plschueler"})
        places += r.value(0, QString::fromLatin1(f)).toDouble();
    return places;
}

std::optional<double> boanalysedatenprovider::getauslastung() const
{
    const std::optional<double> places = geteinrichtungsplaetze();
    if (!places)
        return std::nullopt;
    // An average of 45 children on 50 places gives 90. With 0 places the answer is 0 and nothing
    // is divided.
    return *places > 0 ? round2(number([this] { return getdurchschnittkinder(); }) * 100.0 / *places) : 0.0;
}

void boanalysedatenprovider::initanalyse(int njahr)
{
    nabrjahr = njahr;
    nbasiswert = getBasisWert(njahr);
    nqbonus = getQualitaetsBonus(njahr);
    // Half the ratio of bonus to base value: 60 and 1200 give 0.025. A base value of zero yields
    // 0.
    nqfaktor = nbasiswert.isZero() ? 0.0 : nqbonus.toDouble() / nbasiswert.toDouble() / 2.0;
}

// ---------------------------------------------------------------- model provider

boanalysemodelldatenprovider::boanalysemodelldatenprovider()
    : boANA(std::make_unique<boanalyseabrechnung>()), boHHA(std::make_unique<bohhanalyse>())
{
    // boada does not own the engine. Whoever replaces boANA must set this pointer again, or the
    // base class would read a destroyed object.
    boada = boANA.get();
}

// Defined here because the header only forward-declares boanalyseabrechnung, and the unique_ptr
// needs the complete type to delete it.
boanalysemodelldatenprovider::~boanalysemodelldatenprovider() = default;

// Month 13 is translated to the summary row, which lies elsewhere if the tables have another
// number of months. Without occupancy data or outside the rows the figure is 0.
double boanalysemodelldatenprovider::kinder(int nmon, KiCol column) const
{
    const boanalysebelegungsdaten *bd = boANA->bd.get();
    if (!bd)
        return 0;
    const int row = nmon == 13 ? bd->nsumidx : nmon;
    return row >= 0 && size_t(row) < bd->akinder.size() ? bd->akinder[size_t(row)][column] : 0.0;
}

double boanalysemodelldatenprovider::stunden(int nmon, StdCol column) const
{
    const boanalysebelegungsdaten *bd = boANA->bd.get();
    if (!bd)
        return 0;
    const int row = nmon == 13 ? bd->nsumidx : nmon;
    return row >= 0 && size_t(row) < bd->astunden.size() ? bd->astunden[size_t(row)][column] : 0.0;
}

Value boanalysemodelldatenprovider::getsummekinder(int nmon) const
{
    return getvalue(kinder(nmon, KiCol::Kinder), false);
}
Value boanalysemodelldatenprovider::getregelkinder(int nmon) const
{
    return getvalue(kinder(nmon, KiCol::Regelkind), false);
}
Value boanalysemodelldatenprovider::getschulkinder(int nmon) const
{
    return getvalue(kinder(nmon, KiCol::Schulkind), false);
}
Value boanalysemodelldatenprovider::getmigrationskinder(int nmon) const
{
    return getvalue(kinder(nmon, KiCol::Migration), false);
}
Value boanalysemodelldatenprovider::getkinderunter3(int nmon) const
{
    return getvalue(kinder(nmon, KiCol::Unter3), false);
}
Value boanalysemodelldatenprovider::getkinderbehindert(int nmon) const
{
    return getvalue(kinder(nmon, KiCol::Integrativ), false);
}
Value boanalysemodelldatenprovider::getkinder(int nmon, int nidx) const
{
    // The column a report names by its number; none past the last.
    if (nidx < 1 || nidx > int(KiCol::Vorschulkind))
        return getvalue(0.0, false);
    // The number is cast straight to the enum, so renumbering KiCol would change what existing
    // report numbers return.
    return getvalue(kinder(nmon, KiCol(nidx)), false);
}
Value boanalysemodelldatenprovider::getdurchschnittkinder() const
{
    return getvalue(kinder(13, KiCol::Kinder), false);
}
Value boanalysemodelldatenprovider::getbuchungsstunden(int nmon) const
{
    return getvalue(stunden(nmon, StdCol::Stunden), false);
}
Value boanalysemodelldatenprovider::getbuchungsstundengewichtet(int nmon) const
{
    return getvalue(stunden(nmon, StdCol::Gewichtet), false);
}
Value boanalysemodelldatenprovider::getbuchungsstundenfkq(int nmon) const
{
    return getvalue(stunden(nmon, StdCol::GewichtetFk), false);
}

Value boanalysemodelldatenprovider::getpersonalstunden(int nmon) const
{
    const boextanstellungsdaten *ad = boANA->ad;
    // Column 1 of awostunden holds the hours of all staff; columns 2, 3 and 4 hold those of groups
    // F, E and Z.
    return getvalue(ad ? cell(ad->awostunden, staffrow(*ad, nmon), 1) : 0.0, false);
}

Value boanalysemodelldatenprovider::getfachkraftstunden(int nmon) const
{
    const boextanstellungsdaten *ad = boANA->ad;
    return getvalue(ad ? cell(ad->awostunden, staffrow(*ad, nmon), 2) : 0.0, false);
}

Value boanalysemodelldatenprovider::getmindestpersonalstunden(int nmon) const
{
    const double key = boANA->obf ? boANA->obf->getminas(boANA->nabrjahr, nmon) : 0.0;
    // 440 weighted hours with a key of 11 require 440 * 5 / 11 = 200 staff hours. A missing or
    // zero key gives 0. The key is asked for with nmon as passed; only the hours lookup translates
    // 13.
    return getvalue(key > 0 ? stunden(nmon, StdCol::Gewichtet) * 5.0 / key : 0.0, true);
}

Value boanalysemodelldatenprovider::getmindestfachkraftstunden(int nmon) const
{
    return getvalue(
        boANA->obf ? boANA->obf->getminfkstd(stunden(nmon, StdCol::GewichtetFk), boANA->nabrjahr, nmon) : 0.0,
        true);
}

Value boanalysemodelldatenprovider::getdurchschnittas() const
{
    // Unrounded, unlike getas(13), which takes the same value to two decimals.
    return getvalue(staffvalue("as", 13), false);
}

Value boanalysemodelldatenprovider::getdurchschnittfkq() const
{
    return getvalue(staffvalue("fq", 13), false);
}

Value boanalysemodelldatenprovider::getfoerderbetrag(int nmon) const
{
    // afbetrag keeps its year in row 13, so no translation is needed. A negative month becomes a
    // huge index in the cast and ends in the 0 branch.
    return getvalue(size_t(nmon) < boANA->afbetrag.size() ? boANA->afbetrag[size_t(nmon)][1].toDouble() : 0.0,
                    false);
}

Value boanalysemodelldatenprovider::getsummefoerderung() const
{
    return getvalue(boANA->afbetrag[13][1].toDouble(), false);
}

Value boanalysemodelldatenprovider::getsummefoerderunglandkita() const
{
    return getvalue(boANA->afbetrag[13][2].toDouble(), false);
}

Value boanalysemodelldatenprovider::getsummeelternbeitrag() const
{
    return getvalue(boANA->aebhoch[13][1].toDouble(), false);
}

// Every line whose qualification is not F, E or Z falls into S, so the four groups add up to the
// total. An empty or unknown cmode returns the costs of all staff.
double boanalysemodelldatenprovider::personalkosten(const QString &cmode) const
{
    // The year's costs of the staff lines by their main qualification.
    double all = 0, f = 0, e = 0, z = 0, s = 0;
    for (const AnalysisStaffLine &l : boANA->apersonal) {
        double year = 0;
        for (double c : l.costs)
            year += c;
        all += year;
        const QString q = l.mainQuali();
        (q == u"F" ? f : q == u"E" ? e : q == u"Z" ? z : s) += year;
    }
    if (cmode == u"F")
        return f;
    if (cmode == u"E")
        return e;
    if (cmode == u"Z")
        return z;
    if (cmode == u"S")
        return s;
    if (cmode == u"ZS")
        return z + s;
    return all;
}

// Must split the lines exactly as personalkosten does, because the average cost divides one by the
// other. S and ZS are found by subtraction.
int boanalysemodelldatenprovider::koepfe(const QString &cmode) const
{
    // The heads of the staff lines by their main qualification, as the staff data counts them.
    int all = 0, f = 0, e = 0, z = 0;
    for (const AnalysisStaffLine &l : boANA->apersonal) {
        ++all;
        const QString q = l.mainQuali();
        f += q == u"F";
        e += q == u"E";
        z += q == u"Z";
    }
    if (cmode == u"F")
        return f;
    if (cmode == u"E")
        return e;
    if (cmode == u"Z")
        return z;
    if (cmode == u"S")
        return all - f - e - z;
    if (cmode == u"ZS")
        return all - f - e;
    return all;
}

Value boanalysemodelldatenprovider::getsummepersonalkosten(const QString &cmode) const
{
    return getvalue(personalkosten(cmode), false);
}

Value boanalysemodelldatenprovider::getdurchschnittpersonalkosten(const QString &cmode) const
{
    const double cost = personalkosten(cmode);
    const int heads = koepfe(cmode);
    // Costs of 120000 for 3 heads give 40000. A group without heads returns its cost undivided.
    return getvalue(heads > 0 ? round2(cost / heads) : cost, false);
}

Value boanalysemodelldatenprovider::getdurchschnittpersonalstunden(const QString &cmode) const
{
    // Groups without hours of their own ("S", "ZS") count all staff over all hours.
    const bool own = cmode == u"F" || cmode == u"E" || cmode == u"Z";
    const double cost = personalkosten(own ? cmode : QString());
    const size_t column = cmode == u"F" ? 2 : cmode == u"E" ? 3 : cmode == u"Z" ? 4 : 1;
    const boextanstellungsdaten *ad = boANA->ad;
    const double hours = ad ? cell(ad->awostunden, ad->nsumidx, column) : 0.0;
    // Costs of 104000 over 40 hours give 104000 / (40 * 52) = 50. Without hours the cost itself is
    // returned.
    return getvalue(hours > 0 ? round2(cost / (hours * 52.0)) : cost, false);
}

double boanalysemodelldatenprovider::getanteilpersonalkostenanfoerderung() const
{
    const double funding = boANA->afbetrag[13][1].toDouble();
    // Personnel costs of 80000 against funding of 100000 give 80; without funding the share is 0.
    return funding > 0 ? round2(personalkosten(QString()) * 100.0 / funding) : 0.0;
}

double boanalysemodelldatenprovider::getsachkostenprokind() const
{
    const double children = kinder(13, KiCol::Kinder);
    // The costs come from the budget analysis and the children from the engine, so both must hold
    // the same year for a meaningful figure.
    return children > 0 ? round2(boHHA->nsachkosten.toDouble() / children) : 0.0;
}

Value boanalysemodelldatenprovider::getdurchschnittbuchungszeiten(const QString &cmode) const
{
    // Area 0 marks an unknown mode, which is answered with 0 without touching the table.
    const size_t area = cmode == u"R" ? 1 : cmode == u"K" ? 2 : cmode == u"S" ? 3 : 0;
    return getvalue(area ? round2(boANA->akb[1][area]) : 0.0, false);
}

double boanalysemodelldatenprovider::getpersonaldurchschnittsalter(const QString &cfilter) const
{
    const boextanstellungsdaten *ad = boANA->ad;
    if (!ad)
        return 0;
    // The reference day is 31 August of the year after nabrjahr. For 2020 that is 31 August 2021:
    // someone born on 31 August 1980 counts as 41, someone born a day later as 40.
    const QDate day(boANA->nabrjahr + 1, 8, 31);
    double sum = 0;
    int n = 0;
    for (const auto &p : ad->apers) {
        const QDate born = p[31].toDate();
        // The filter is a list of letters, so "FE" admits F and E. The empty qualification is
        // tested separately because every string contains the empty one. Staff without a valid
        // birth date count in neither sum nor divisor.
        const QString quali = p[27].toString().trimmed();
        if (!born.isValid() || (!cfilter.isEmpty() && (quali.isEmpty() || !cfilter.contains(quali))))
            continue;
        int age = day.year() - born.year();
        if (day.month() < born.month() || (day.month() == born.month() && day.day() < born.day()))
            --age;
        sum += age;
        ++n;
    }
    return n ? round2(sum / n) : 0.0;
}

// Takes the latest analysis of the year that carries the vip mark. False covers both a failed read
// and a year without one.
bool boanalysemodelldatenprovider::getmainanalyse(int nyear)
{
    QueryResult r;
    if (readDataRows(QStringLiteral("na"), QStringLiteral("%d\\analyse a"),
                     QStringLiteral("a.annr, a.istnr, a.kitajahr"),
                     QStringLiteral("a.kitajahr = ? AND a.vip = ?"), {Value(qint64(nyear)), Value(true)},
                     QStringLiteral("a.datum DESC"), r) != ReadOutcome::Rows)
        return false;
    return readanalyse(r.value(0, QStringLiteral("annr")).toInt(),
                       r.value(0, QStringLiteral("istnr")).toInt(),
                       int(r.value(0, QStringLiteral("kitajahr")).toInt()));
}

bool boanalysemodelldatenprovider::readanalyse(qint64 nannr, qint64 nistnr, int nyear)
{
    boANA->loadanalyse(nannr, nistnr);
    // Set between loading and calculating, so that the calculation already finds the caller's
    // year; 0 stands for 2008.
    boANA->nabrjahr = nyear == 0 ? 2008 : nyear;
    boANA->calcanalyse();
    return true;
}

void boanalysemodelldatenprovider::createanalyse(int nyear)
{
    boANA->createtempanalyse(nyear);
    boANA->calcanalyse();
}

// Mode M accepts only the marked analysis and otherwise clears everything and returns false. V
// falls back to a temporary analysis, and any other mode creates one at once.
bool boanalysemodelldatenprovider::getanalyse(int nyear, const QString &cmode)
{
    if (cmode == u"M" || cmode == u"V") {
        if (getmainanalyse(nyear))
            return true;
        if (cmode == u"M") {
            resetanalyse();
            return false;
        }
    }
    createanalyse(nyear);
    return true;
}

// Clears engine and budget together, so that neither keeps figures of an earlier analysis beside
// an empty one.
void boanalysemodelldatenprovider::resetanalyse()
{
    boANA->initanalysedaten();
    boHHA->resetbetraege();
}

// Needs a calculated analysis. The year's budget amounts are fetched first, then the analysis
// totals are set over them, and the result is calculated last because it depends on these entries.
void boanalysemodelldatenprovider::sethhanalyse(int nyear)
{
    boHHA->gethhbetraege(nyear);
    // The head count of month 4 is used here, not the year's average.
    boHHA->setruecklagenpauschale(int(std::lround(kinder(4, KiCol::Kinder))));
    boHHA->nelternbeitraege = boANA->aebhoch[13][1];
    boHHA->nfoerderung = boANA->afbetrag[13][1].rounded(2);
    boHHA->npersonalkosten = Money::fromDouble(personalkosten(QString()));
    boHHA->calcergebnis();
}

} // namespace kita
