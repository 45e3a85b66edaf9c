#pragma once

#include "admin/repairscommands.h"

#include <QDate>
#include <QList>

namespace kita {

// Resets that empty parts of the active client's data so that they can be entered,
// imported or linked again. Each runs only for the administrator, after a question
// that names how many rows of which tables go, with a backup set of the client first,
// in one transaction, with an HTML protocol and a change-log entry; nothing is
// changed without a client number. True when the reset was carried out.

// SEPA mandates, payment runs and payments, the vouchers' and invoice blocks'
// mandate numbers set to 0.
bool resetMandate();
// Children, staff and addresses with everything that names them (bookings, fees,
// fee types with their schemes and templates, contracts, mandates, invoices,
// archive entries with their files, sent mails, portal rows, roster entries); the
// user first types "JA".
bool resetKinderUndMABDaten();
// The portal records and messages.
bool resetPortale();
// The duty rosters and their templates; the duty types stay.
bool resetDienstplandaten();
// The links of the older (klid) and newer (klguid) parent-app interface.
bool resetDORAZEDE1Daten();
bool resetDORAZEDE2Daten();

// The analysis models (kind "A") of the client created before the date, with their
// rows; the number removed, 0 when none or when refused.
int removeOldAnalysen(const QDate &dRefDate, bool lMsg = false);

// The resets under their names for the administrator prompt.
QList<RepairCommand> resetCommands();

} // namespace kita
