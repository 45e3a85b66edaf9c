#pragma once

#include "admin/repairs.h"

namespace kita {

// Checks of the references between a client's tables and their repairs; each plan
// lists what its command changes after the question (runRepair).

// The rows whose parent row is gone, rule by rule in the order the deletions depend
// on each other. A main client without a client group is deleted only when the
// administrator says so for that client: the question is asked for each.
RepairPlan planBadReferences();
// The repair of the SQL settings' "Datentest": asks first, then as above.
RepairOutcome deleteBadReferences();

// Addresses linked to a child as guardian get the guardian flag.
RepairPlan planErzBer();
RepairOutcome repairErzBer();

// Bookings whose client differs from their child's client are moved to the child's
// client (a server database holds the clients' rows in one table).
RepairPlan planBuchungsreferenzen();
RepairOutcome repairBuchungsreferenzen();

// Archive paths that begin with the old facility number get the new one.
RepairPlan planArchivDateiPfad(const QString &cOldEinrNr, const QString &cNewEinrNr);
RepairOutcome updateArchivDateiPfad(const QString &cOldEinrNr, const QString &cNewEinrNr);

// Each staff member's date of the police certificate becomes the latest start of a
// function that names it, where that is later.
RepairPlan planFuehrungszeugnis();
RepairOutcome updateFuehrungszeugnisAusFunktionen();

// A client without any kind of staff function is offered the standard catalogue.
void testArtenOfZusatzfunktionen();

} // namespace kita
