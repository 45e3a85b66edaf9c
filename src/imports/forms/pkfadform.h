#pragma once

namespace kita {

class FormFactory;

// The dialog frmabgleichpkfad: the workbooks with the PK and FAD numbers and the object
// numbers; "Abgleich starten" replaces the PK numbers of the client's vouchers.
void registerPKFadForm(FormFactory &factory);

} // namespace kita
