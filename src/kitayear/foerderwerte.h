#pragma once

#include "util/money.h"

namespace kita {

// The funding values live here because the booking factors read them.

// State funding per child and year: the what-if value of the option "nsollbasiswert"
// when it is not 0, else the value of the funding law for that year.
Money getBasisWert(int year);
// Quality bonus per year: the option "nsollqualitaetsbonus" when not 0, else by year.
Money getQualitaetsBonus(int year);
// Funding figures that one analysis computes with in place of the legal ones; 0 (or
// zero money) leaves the legal figure. They belong to the objects of the screen that set
// them, so that the state settlement and the portal export never see them.
struct Foerderkennzahlen
{
    Money basiswert;
    Money qualitaetsbonus;
    double anstellungsschluessel = 0.0; // the minimum staffing key
    bool isSet() const
    {
        return !basiswert.isZero() || !qualitaetsbonus.isZero() || anstellungsschluessel != 0.0;
    }
};
// The base value and quality bonus of the year, or the figure the analysis set.
Money getBasisWert(int year, const Foerderkennzahlen &k);
Money getQualitaetsBonus(int year, const Foerderkennzahlen &k);
// Expansion factor of the federal funds for places of children under three.
double getAusbaufaktor(int year);

} // namespace kita
