#pragma once

#include "data/connection.h"
#include "util/value.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace kita {

class TagContext;
class xcalcdocument;

// The office programs chosen in the options: the spreadsheet ("MSX" Microsoft Excel,
// "OOC"/"OOC2" OpenOffice Calc) and the word processor ("MSW" Microsoft Word,
// "OOW"/"OOW2" OpenOffice Writer). The program writes the documents itself (.xlsx,
// .rtf) and hands them to that program: OpenOffice through LibreOffice when the start
// found it, otherwise through the desktop's program for the file type.
namespace xoffice {

bool iscalcappl();
bool iswordappl();
// "Microsoft Excel" / "OpenOffice Calc", "Microsoft Word" / "OpenOffice Writer"; ""
// when none is configured.
QString calcName();
QString wordName();
// The assigned programs' option values ("MSX", "OOC2", "OOC"; "MSW", "OOW2", "OOW"), in capitals.
QString calcversion();
QString wordversion();
// Info "Keine Tabellenkalkulation zugeordnet" / "Keine Textverarbeitung zugeordnet"
// and false when none is configured.
bool opencalc();
bool openword();
// Shows a written spreadsheet in the spreadsheet program; false with a message when it
// could not be started.
bool showcalcdocument(const QString &file);
// Opens a document in the word processor, on a template when one is given: messages
// for a missing document or template.
bool openworddocument(const QString &document, const QString &templateFile = QString());

// How a document reaches its program (kind "calc" or "word", the template or ""). The
// default starts LibreOffice or the desktop's program; tests record the call instead.
using Opener = std::function<bool(const QString &kind, const QString &file, const QString &templateFile)>;
void setOpener(Opener opener);

// The spreadsheet the office object is filling (setXLSCell and setXLSRange write into
// it); null when none is open.
xcalcdocument *calc();
void setcalc(xcalcdocument *doc);

} // namespace xoffice

// What a list shows: its column headings (none when empty), the widths of its columns
// in pixels and the texts of its cells.
struct ListTable
{
    QStringList headings;
    QList<int> widths;
    QList<QStringList> rows;
};

// The value a list's cell text is handed to the spreadsheet as: a date text from 1900 on
// as a date; telephone and file numbers, texts beginning with "=" and numbers with a
// leading zero as texts (the spreadsheet would otherwise read them as numbers or
// formulas); a plain number as a number; everything else as its text.
Value calcCellValue(const QString &text);
// Headings of a ";" list (column n gets item n).
QStringList listHeadings(const QString &columnNames);

// The row definition of the RTF table: the summed widths capped at 930 pixels, in twips.
QString rtfRowDefinition(const QList<int> &widths);
// The RTF table of the list, as written to list.rtf.
QByteArray listRtf(const ListTable &list);

// The exports. Each writes its document into the user's temp folder (or the given file)
// and shows it; false when nothing was shown. The file written is left in *written.
bool ListToCalc(const ListTable &list, QString *written = nullptr);
bool ListToXLS(const ListTable &list, QString *written = nullptr);
bool ListToRTF(const ListTable &list, QString *written = nullptr);
bool ArrayToXLS(const QList<QList<Value>> &array, const QString &headings, QString *written = nullptr);
bool CursorToCalc(const QueryResult &cursor, QString *written = nullptr);
bool CursorToXLS(const QueryResult &cursor, const QString &file = QString(), QString *written = nullptr);
// file empty: a save dialog proposing defaultName; cancelled: false.
bool CursorToCSV(const QueryResult &cursor, const QString &defaultName, const QString &file, bool silent);

// The copy of a spreadsheet template: its full name, "" when the copy failed, and a
// null string (isNull) when no template exists.
QString provideXLSFile(const QString &name, const QString &destFolder, const QString &destFile);
QString getDokumentVorlagenFile(const QString &name);
bool openWordDoc(const QString &document, const QString &templateFile = QString());

// One cell (or named range) of the office object's spreadsheet from a cell expression:
// "__" keeps the cell, "f=" a formula, "n=" a tag read as a number, else a tag's text.
void writeCellExpression(xcalcdocument &doc, int row, int column, const QString &expr, const QString &area,
                         const TagContext &ctx);
void setXLSCell(int row, int column, const QString &expr, const QString &area, const TagContext &ctx);
void setXLSRange(const QString &range, const QString &expr, const QString &area, const TagContext &ctx);

} // namespace kita
