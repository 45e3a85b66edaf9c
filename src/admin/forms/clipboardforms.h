#pragma once

namespace kita {

class FormFactory;

// The record clipboard's operations under the names the lists call them by
// ("exportxmlkinder", "kind2xml", "exportXMLGruppen", "importXmlGruppen") and the
// paste dialog for children "frmImportKinder".
void registerClipboardForms(FormFactory &factory);

} // namespace kita
