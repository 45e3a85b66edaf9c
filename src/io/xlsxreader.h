#pragma once

#include <QHash>
#include <QPair>
#include <QString>
#include <QStringList>

namespace kita {

// The cells of one worksheet of an .xlsx workbook as texts, by row and column from
// 1 as on the sheet: shared and inline strings as their text, numbers as written
// in the file ("3", "2.5"). Used by the imports that read workbooks.
struct XlsxCells
{
    bool ok = false;
    QString error; // why the workbook could not be read
    QHash<QPair<int, int>, QString> cells;
    // What a cell holds where it is not a text: 'n' a number, 'd' a number shown as a
    // date or time (a serial day count), 'b' a truth value ("1"/"0"), 'e' an error.
    QHash<QPair<int, int>, char> kinds;
    QString cell(int row, int column) const { return cells.value({row, column}); }
    char kind(int row, int column) const { return kinds.value({row, column}, 's'); }
    int lastRow() const;
};

// The worksheet of that name; the first one when the name is empty. A workbook beyond
// the bounds of an office document (officezip.h: its unpacked parts, the cells and
// shared texts kept) gives no cells and an error that names the file.
XlsxCells readXlsxCells(const QString &file, const QString &sheetName = QString());
// The names of the workbook's worksheets in their order; empty when it is none.
QStringList readXlsxSheetNames(const QString &file);
// The workbook's first worksheet.
XlsxCells readXlsxFirstSheet(const QString &file);

} // namespace kita
