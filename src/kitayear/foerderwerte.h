#pragma once

#include "util/money.h"

namespace kita {

// The funding values live here because the booking factors read them.

// State funding per child and year: the what-if value of the option "nsollbasiswert"
// when it is not 0, else the value of the funding law for that year.
Money getBasisWert(int year);
// Quality bonus per year: the option "nsollqualitaetsbonus" when not 0, else by year.
Money getQualitaetsBonus(int year);
// Expansion factor of the federal funds for places of children under three.
double getAusbaufaktor(int year);

} // namespace kita
