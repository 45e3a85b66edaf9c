#pragma once

namespace kita {

class FormFactory;

// Registers frmimporteinrichtung, the import of a facility from a backup set into
// the active client from a start date, and makes the reconciliation dialog the
// reconciler of the master data it brings.
void registerFacilityImportForms(FormFactory &factory);

} // namespace kita
