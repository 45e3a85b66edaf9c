#pragma once

#include <QString>
#include <QStringList>

namespace kita {

class xreport;

// Report definitions that write a file instead of printing (form type "X"): the
// report rows into a CSV file, an XML file or a copy of a spreadsheet form, as the
// definition's subject (separators), main text (field list), introduction (fixed
// cells) and template parameter say.
bool CreateCSVDatei(xreport &report);
// The title of what writes the file, naming its kind by the extension: "Excel-Datei
// erstellen" for a workbook, "XML-Datei erstellen", else "CSV-Datei erstellen".
QString exportFileCaption(const QString &file);

// The e-mail addresses of the report rows for a serial e-mail in the user's own mail
// program (form type "M"), with the options of the serial e-mail dialog.
void createSerienEMail(xreport &report);
// The same from the user's saved settings, over the rows of the cursor.
void SerienEMail(const QString &cursor);
// Hands out the addresses (the "email" values of the cursor holding "@", each once,
// sorted): to the clipboard and/or into files emailadressen[-n].txt in folder, cut
// into packages of packageSize (0: one package). Returns the files written.
QStringList doSerienEMail(const QString &cursor, bool toClipboard, bool toFiles, const QString &connector,
                          const QString &folder, int packageSize);

} // namespace kita
