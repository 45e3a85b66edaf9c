#pragma once

#include "analysis/platzanalyse.h"

namespace kita {

class bobuchungsfaktoren;

// The children of one data month by booking-time category (lines 1 to 12, titled as the
// booking factors name the categories) and weighting (regular, school child, migration,
// under three, integrative, then their total), closed by the line "Summe". A count of
// zero stays empty.
AnalysisLines monatsanalyselines(const boextbelegungsdaten &bd, const bobuchungsfaktoren &obf, int m);

// The data month that the page of a Didi-year month (1 September .. 12 August) shows:
// data laid out from May (year mode E with 16 data months) starts four months earlier.
int monatsanalysedatamonth(const QString &abrmode, int nabrmonate, int page);

} // namespace kita
