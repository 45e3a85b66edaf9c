#pragma once

#include "admin/repairs.h"

#include <QString>

namespace kita {

// Repairs of the running numbers of addresses, children and staff and of the debtor
// numbers under which fee payers go to accounting. Each plan lists what its command
// would change; the command shows it and changes it after the question (runRepair).
// On a server the statements without a client condition cover every client's rows.

// cDebNr with cChar inserted before its last nPos characters (nPos 0: appended); a
// number not longer than nPos stays as it is.
QString insertInDebNr(const QString &cDebNr, int nPos, const QString &cChar);

// Every voucher on which an external fee payer stands under another debtor number
// gets the payer's number.
RepairPlan planExtBZahlerFadNr();
RepairOutcome repairExtBZahlerFadNr();

// The stored debtor-number ranges and running numbers of the clients, one digit wider.
RepairPlan planDebitorennummernbereiche(int nPos);
RepairOutcome updateDebitorennummernbereiche(int nPos);

// The active client's addresses without a running number, or with one an earlier
// address holds already, get the next numbers after the highest one.
RepairPlan planAdrIDs();
// The same for the children.
RepairPlan planKinderIds();
RepairOutcome setKinderIds();

// Children and staff numbered from 1 per client in the order they were created.
RepairPlan planKindAndMabIds();
RepairOutcome createkindandmabid();

// Each child's number becomes the debtor number of the main payer of its newest fee
// agreement; a child without one, or with one too large for the number, keeps its own.
RepairPlan planFADAsKinderIds();
RepairOutcome setFADAsKinderIds();

// The debtor numbers of the active client's addresses and of the payers on its vouchers cleared.
RepairPlan planResetFADNummern();
RepairOutcome resetFADNummern();

// The active client's debtor numbers multiplied by 10; a number that would no longer
// fit its column is left alone and listed.
RepairPlan planShiftFADNummern();
RepairOutcome shiftFADNummern();

} // namespace kita
