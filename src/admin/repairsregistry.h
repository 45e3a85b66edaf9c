#pragma once

#include "admin/repairs.h"

#include <QString>

namespace kita {

// Repairs of what the program keeps by name or number without a constraint: client
// group memberships, client areas, the external mark of clients and the pick lists.
// Each plan lists what its command changes after the question (runRepair).

// Memberships whose client or client group is gone.
RepairPlan planManGruppen();
RepairOutcome repairManGruppen(bool lMsg);

// The active client's areas that no booking of the client names.
RepairPlan planManBereiche();
RepairOutcome repairManBereiche();

// The external-facility mark taken off every client.
RepairPlan planMandanten();
RepairOutcome repairMandanten();

// The names a record field carries that its pick list lacks, added to the list. Only
// the three pick lists of the program: activity groups and features of the children
// (KIND aktgruppen, merkmale) and address categories (ADRESSEN kategorien).
RepairPlan planMerkmale(const QString &cTable, const QString &cDestTable, const QString &cDestField);
RepairOutcome repairMerkmale(const QString &cTable, const QString &cDestTable, const QString &cDestField);
// All three in one run.
RepairPlan planAllPickFields();
RepairOutcome repairAllPickFields();

// The users' stored passwords are slow salted hashes that no rewrite can convert:
// they stay as they are. Lists the users whose stored form is the older one, who set
// a new password at their next login.
RepairOutcome updateuser();

// The active client's tables against the copies in a folder the administrator picks
// (its client database), record by record and field by field; the differences go to
// a text protocol. Changes nothing. The protocol's file, "" when nothing differed.
QString compareTables();

// The user and client columns of the mandate table made 4-byte integers, a missing
// one added, through the schema updater with its protocol; false without the right.
bool updateMandateStructure();

} // namespace kita
