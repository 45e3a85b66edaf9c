#pragma once

namespace kita {

class FormFactory;

// The dialogs of the child and staff exporters, opened by name from the export menu.
void registerDataExportForms(FormFactory &factory);

} // namespace kita
