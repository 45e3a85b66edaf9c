#pragma once

#include "util/money.h"
#include "util/precisemoney.h"
#include "util/value.h"

#include <QString>
#include <array>
#include <vector>

namespace kita {

class boextabrechnungsdaten;

// The columns of a month's funding amounts (bofoerderdaten::abetrag).
enum class FoeCol {
    Basis = 1,         // base funding, regular bookings
    BasisFerien,       // base funding including holiday and short-term bookings
    Land,              // rural-facility funding, else the base funding
    LandOptimal,       // the larger of Land and Basis
    Bonus,             // quality bonus
    BonusFerien,       // quality bonus including holiday and short-term bookings
    LandBonus,         // quality bonus on the rural-facility funding
    Integration,       // funding with the integration factor 4.5 + x
    ZusatzIntegration, // additional funding from x
    Vorkurs,           // pre-course supplement
    U3,                // under-three supplement
    Zuschuss,          // parents' fee subsidy
    Summe,             // Basis + Bonus + Vorkurs + U3
    SummeFerien,       // BasisFerien + BonusFerien + Vorkurs + U3
    Vorkurs01,         // pre-course supplement, part at factor 0.1
    Vorkurs04,         // pre-course supplement, part at factor 0.4
    Frei,              // not used
    Bereich1,          // base funding of area 1, 2, 3
    Bereich2,
    Bereich3,
    BonusOptimal, // the larger of LandBonus and Bonus
    Bundesmittel, // federal funds for under-three places
    Basiswert,    // the month's base value; 0 in the sum row
};

// One month's funding amounts, by column.
class FoeRow
{
public:
    PreciseMoney &operator[](FoeCol c) { return m_v[size_t(c)]; }
    const PreciseMoney &operator[](FoeCol c) const { return m_v[size_t(c)]; }

private:
    std::array<PreciseMoney, size_t(FoeCol::Basiswert) + 1> m_v{};
};

// The euro amounts of the state funding per month of loaded settlement data: base
// funding, rural alternative, quality bonus, supplements, fee subsidy, federal funds
// for places under three, the Corona parent-fee replacement and the operating days.
class bofoerderdaten
{
public:
    boextabrechnungsdaten *boada = nullptr;
    int nabrjahr = 0;
    int nabrmonate = 12;
    int nabrbegmon = 1, nabrendmon = 16, nsummonate = 16, nsumidx = 17;
    bool lreturnstringvalues = false;
    bool lincludeferien = false;

    // abetrag(month, column), rows 1..nabrmonate and the sum row nsumidx. Exact: only
    // the quality bonus is rounded in the computation, every figure once by its accessor.
    std::vector<FoeRow> abetrag;
    std::array<std::array<Money, 3>, 14> aebebetrag{};
    std::vector<int> abetriebstage = std::vector<int>(18, 0);

    void calculatefoerderung(const QString &mode);
    void setabrmonate(const QString &mode);
    PreciseMoney getlandfoerderung(int m) const;

    Value getfoerderungbasis(int m, const QString &mode = QString()) const;
    Value getfoerderungart24(int m, const QString &mode = QString()) const;
    Value getfoerderunglandbasis(int m, const QString &mode = QString()) const;
    Value getfoerderunglandoptimal(int m, const QString &mode = QString()) const;
    Value getqualitaetsbonus(int m, const QString &mode = QString()) const;
    Value getlandqualitaetsbonus(int m, const QString &mode = QString()) const;
    Value getfoerderung45(int m, const QString &mode = QString()) const;
    Value getzusatzfoerderung45(int m, const QString &mode = QString()) const;
    Value getfoerderungvorkurse(int m, const QString &vkmode = QString(),
                                const QString &mode = QString()) const;
    Value getzusatzfoerderungu3(int m, const QString &mode = QString()) const;
    Value getzuschussvorschulkinder(int m, const QString &mode = QString()) const;
    Value getfoerdersumme(int m, const QString &mode = QString()) const;
    Value getfoerderungnachbereich(int m, const QString &ber, const QString &mode = QString()) const;
    Value getqualitaetsbonusoptimal(int m, const QString &mode = QString()) const;
    Value getbasiswert(int m, const QString &mode = QString()) const;
    Value getfoerderungferienbuchungen(const QString &mode = QString()) const;
    Value getzuschussbundesmittel(const QString &mode = QString()) const;
    Value getfoerderungebcorona(int m, bool lanteilstaatlich, const QString &mode = QString()) const;
    Value getbetriebstage(int m, const QString &mode = QString()) const;

private:
    Value returnvalue(PreciseMoney value, const QString &mode) const;
    PreciseMoney cell(int m, FoeCol c) const;
    void calculatecoronafoerderung();
};

} // namespace kita
