#pragma once

namespace kita {

class FormFactory;

// The form "Daten der Kinder exportieren" (frpexportkinder) that a report definition
// whose format is "FRPEXPORTKINDER" opens with its selected children: their data into a
// spreadsheet from the definition's template and columns, or prepared for DivaPlaner's
// initial export when the client exchanges with DivaPlaner.
void registerChildDataExportForm(FormFactory &factory);

} // namespace kita
