#pragma once

namespace kita {

class boportalimport;

// The comparison dialog of a portal child ("frmDiffKindDaten"): the incoming child beside
// the stored one, differences in blue; "Daten aus LittleBird übernehmen" takes the
// incoming values that differ into the stored child's record, a double click one value.
// The result: 1 keep the stored data, 0 a new child, -1 closed otherwise. Nothing is
// saved; the caller decides by the result.
int runDiffKindDaten(boportalimport &imp, bool allowNew);

// Installs it and the contract-period dialog for the portal imports.
void registerPortalCompareForms();

} // namespace kita
