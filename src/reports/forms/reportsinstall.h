#pragma once

class QPrinter;

namespace kita {

class FormFactory;
class xapplication;
struct PrinterState;
struct ReportDocument;

// Plugs the report layer into the program: the start steps that bring the report
// definitions up to date and release the engine, the print entries of the edit forms,
// result lists and list forms, the update of the definitions by the schema upkeep, and
// the preview, printer, page setup and wait windows of the report layer.
void installReports(xapplication &app);
// The hooks alone, without the start steps.
void installReportHooks();
// The report layer's forms opened by name.
void registerReportForms(FormFactory &factory);

// Prints the pages on a printer (its page size follows each page); false when the
// printer cannot be drawn on.
bool printDocument(const ReportDocument &doc, QPrinter &printer);
// Sets a printer up from the report layer's printer settings: the printer by name and
// the "ORIENTATION=", "COPIES=", "DUPLEX=" lines.
void applyPrinterSettings(QPrinter &printer, const PrinterState &state);
// The settings lines of a printer, as stored per report.
QString printerSettingsOf(const QPrinter &printer);

} // namespace kita
