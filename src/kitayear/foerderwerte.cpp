#include "kitayear/foerderwerte.h"

#include "util/appcontext.h"
#include "util/options.h"

#include <cstddef>

namespace kita {

namespace {

struct YearCents
{
    int year;
    qint64 cents;
};

// Base value per year of the funding law, in cents; years after the last row keep the
// value of the year after it (kBasisLater), years before the first the earlier value.
constexpr YearCents kBasis[] = {
    {2007, 78726},  {2008, 82952},  {2009, 84827},  {2010, 87917},  {2011, 90292},
    {2012, 91922},  {2013, 94926},  {2014, 94926},  {2015, 105908}, {2016, 110448},
    {2017, 112835}, {2018, 116165}, {2019, 119793}, {2020, 122911}, {2021, 123703},
    {2022, 128848}, {2023, 137588}, {2024, 145898}, {2025, 152162},
};
constexpr qint64 kBasisEarlier = 76871;
constexpr qint64 kBasisLater = 156388;

constexpr YearCents kBonus[] = {
    {2012, 1208}, {2013, 5300}, {2014, 5300}, {2015, 5564}, {2016, 5803}, {2017, 5928}, {2018, 6103},
    {2019, 6293}, {2020, 6457}, {2021, 6499}, {2022, 6769}, {2023, 7228}, {2024, 7665}, {2025, 7994},
};
constexpr qint64 kBonusEarlier = 0;
// The figure given for the years after 2025; far above the trend of the table, kept as
// published until a corrected one is known.
constexpr qint64 kBonusLater = 26801;

struct YearFactor
{
    int year;
    double factor;
};
constexpr YearFactor kAusbau[] = {
    {2011, 0.54},  {2012, 0.737}, {2013, 0.737}, {2014, 0.737}, {2015, 0.539},
    {2016, 0.616}, {2017, 0.650}, {2018, 0.732}, {2019, 0.503}, {2020, 0.523},
    {2021, 0.525}, {2022, 0.436}, {2023, 0.384}, {2024, 0.368}, {2025, 0.288},
};
constexpr double kAusbauEarlier = 0.0;
constexpr double kAusbauLater = 0.303;

template <typename Row, std::size_t N, typename T>
T byYear(const Row (&table)[N], int year, T earlier, T later, T Row::*field)
{
    if (year < table[0].year)
        return earlier;
    if (year > table[N - 1].year)
        return later;
    for (const Row &r : table)
        if (r.year == year)
            return r.*field;
    return earlier; // the tables have no gaps
}

Money overrideOr(const OptionName &option, Money value)
{
    const Money o = option.value().toMoney();
    return o.isZero() ? value : o;
}

} // namespace

Money getBasisWert(int year)
{
    const qint64 cents = byYear(kBasis, year, kBasisEarlier, kBasisLater, &YearCents::cents);
    return overrideOr(opt::nsollbasiswert, Money::fromCents(cents));
}

Money getQualitaetsBonus(int year)
{
    const qint64 cents = byYear(kBonus, year, kBonusEarlier, kBonusLater, &YearCents::cents);
    return overrideOr(opt::nsollqualitaetsbonus, Money::fromCents(cents));
}

Money getBasisWert(int year, const Foerderkennzahlen &k)
{
    return k.basiswert.isZero() ? getBasisWert(year) : k.basiswert;
}

Money getQualitaetsBonus(int year, const Foerderkennzahlen &k)
{
    return k.qualitaetsbonus.isZero() ? getQualitaetsBonus(year) : k.qualitaetsbonus;
}

double getAusbaufaktor(int year)
{
    return byYear(kAusbau, year, kAusbauEarlier, kAusbauLater, &YearFactor::factor);
}

} // namespace kita
