#pragma once

namespace kita {

// Adds the free debtor numbers of a workbook the user picks to the pool of free debtor
// numbers, as ranges of the owner "FENWYR"; says at the end how many rows were read.
// False when nothing was imported.
bool importFenwyrDebNr();
// Rebuilds the directory of postcodes and towns from a workbook the user picks; says
// at the end how many were read. False when nothing was imported.
bool importPLZOrt();

// Appends the fee amounts of a backup set the user picks to the open client.
bool importbartbetrxml();

} // namespace kita
