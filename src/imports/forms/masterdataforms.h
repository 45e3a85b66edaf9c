#pragma once

namespace kita {

class FormFactory;

// Registers frmExportStammdaten and frmImportStammdaten: the active client's master
// data written to a folder as transfer files, and such a folder read into the active
// client with the reconciliation of what the client has already.
void registerMasterDataForms(FormFactory &factory);

} // namespace kita
