#pragma once

namespace kita {

class FormFactory;

// The dialog frmimportmandate: the finance system's mandate list, the matching switches
// and the valid-from date of new mandates; "Einlesen" runs the mandate import.
void registerMandateImportForm(FormFactory &factory);

} // namespace kita
