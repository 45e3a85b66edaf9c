#pragma once

#include "data/pdc.h"

#include <QList>
#include <QString>

namespace kita {

// The data catalogue carried to a workbook and back, for developers who edit it
// in a spreadsheet program. The workbook is syspdc.xlsx in the include folder
// (pdcIncludeFolder): its first worksheet holds one catalogue row per sheet row
// from row 2, in fourteen columns: running number, did, type, fnr, iname, ftype,
// flength, status, expr, fields, name, descr, version, chversion. Before each table
// row the export writes a row with only a running number; the import skips it.

QString pdcWorkbookFile();

// Writes the catalogue, in key order, into the workbook (asks before replacing
// it); table rows bold, index rows italic. False when cancelled, the catalogue is
// empty or the file could not be written.
bool pdcDBF2XLS();
bool writePdcWorkbook(const QString &file, const QList<PdcRow> &rows);

// Replaces the catalogue by the workbook's rows, in one transaction under new keys
// from the counter "SYSPDC". A missing or unreadable workbook, or one with a row
// whose cells do not fit the catalogue, changes nothing. True when the catalogue
// was replaced.
bool pdcXLS2DBF();
// The rows a workbook holds (with the defaults of the import); false with the
// message's text in error when a row does not fit.
bool readPdcWorkbook(const QString &file, QList<PdcRow> &rows, QString &error);

// The workbook import followed by the table scripts and the field tables, ending
// with "PDC wurde importiert und neue Skripte erstellt!": importPDC in the order
// MySQL, MS SQL Server, local, three-column field tables; the catalogue editor's
// import (withFiveColumns) in the order MS SQL Server, MySQL, local, both field
// tables.
void importPDC(bool withFiveColumns = false);

} // namespace kita
