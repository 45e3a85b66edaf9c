#pragma once

namespace kita {

class FormFactory;

// The record clipboard's operations under the names the lists call them by
// ("exportxmlkinder", "kind2xml", "exportxmlmitarb", "exportXMLGruppen",
// "importXmlGruppen") and the paste dialogs for children "frmImportKinder" and staff
// "frmImportPersonal".
void registerClipboardForms(FormFactory &factory);

} // namespace kita
