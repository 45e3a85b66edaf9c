#pragma once

// Reads back the cells of a spreadsheet file (.xlsx) that the program wrote, to check
// what a user would see in it.

#include <QHash>
#include <QPair>
#include <QString>

namespace kita::test {

// The texts of one sheet's cells by (row, column), counted from 1 as on the sheet;
// empty when the file or the sheet cannot be read. Shared and inline strings and
// numbers are read as their text.
struct XlsxSheet
{
    QHash<QPair<int, int>, QString> cells;
    bool ok = false;
    QString error; // why it could not be read
    QString cell(int row, int column) const { return cells.value({row, column}); }
    // The row's cells from the first column to the last filled one, joined by "|".
    QString row(int row) const;
    int lastRow() const;
};

XlsxSheet readXlsxSheet(const QString &file, const QString &sheetName);

} // namespace kita::test
