#pragma once

#include "admin/repairs.h"

namespace kita {

class xmandant;

// Repairs of the fee data of a client; each plan lists what its command changes after
// the question (runRepair).

// Fee type nOldNr merged into nNewNr: its rates, voucher positions and template slots
// go to the new type, and the old type is deleted. Both types must exist and differ.
RepairPlan planCombineBeitragsarten(qint64 nOldNr, qint64 nNewNr);
RepairOutcome combineBeitragsarten(qint64 nOldNr, qint64 nNewNr);

// Every voucher of the active client pointed at its standard fee scheme.
RepairPlan planBeitragsSchema();
// That repair in each client of the active group; the number of vouchers changed.
int repairBeitragsSchemen(xmandant &man);

// Monthly vouchers whose validity leaves their month get the month's first and last
// day: those of the active client (repairLBBelege) or, on a server, of every client
// (repairBBelege).
RepairPlan planLBBelege(bool allClients);
RepairOutcome repairLBBelege(bool lMsg);
RepairOutcome repairBBelege();

} // namespace kita
