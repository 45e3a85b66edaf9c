#pragma once

namespace kita {

class bocalcbbelege;

// Prints the list of due fees of the run's determination (its list cursor curBAList)
// through the report engine: "Liste der fälligen Beiträge" for the direct debits, the
// export or the billing, as the run's billing kind says; vouchers without a main payer
// are left out for direct debits and exports. False when there is nothing to print or
// the layout could not be printed.
bool printfaelligebeitraege(bocalcbbelege &run, bool preview);

} // namespace kita
