#pragma once

namespace kita {

class FormFactory;

// The midday-care imports as the configurable import entries start them: the school
// year's registrations, the holiday bookings of a period chosen in a dialog (the holiday
// id proposed, "SF" by default), the staff functions, and the older workbook of one sheet
// per school. Each asks for its file and shows its protocol.
bool importMBSarnow();
bool importFBSarnow(const QString &ferienId);
bool importSarnowMabFun();
bool importMBSarnowAlt();

// The dialog frmSelectFerienZeitraum: first and last day of the holiday period and the
// holiday id; it hands back "first#last#id" (German dates), "" when cancelled.
void registerSarnowForms(FormFactory &factory);

} // namespace kita
