#pragma once

// Reads back the cells of a spreadsheet file (.xlsx) that the program wrote, to check
// what a user would see in it: the program's own workbook reader, with a row view.

#include "io/xlsxreader.h"

#include <QStringList>
#include <algorithm>

namespace kita::test {

// The texts of one sheet's cells by (row, column), counted from 1 as on the sheet;
// empty when the file or the sheet cannot be read. Shared and inline strings and
// numbers are read as their text.
struct XlsxSheet : XlsxCells
{
    // The row's cells from the first column to the last filled one, joined by "|".
    QString row(int r) const
    {
        int last = 0;
        for (auto it = cells.cbegin(); it != cells.cend(); ++it)
            if (it.key().first == r)
                last = std::max(last, it.key().second);
        QStringList out;
        for (int c = 1; c <= last; ++c)
            out << cell(r, c);
        return out.join(u'|');
    }
};

inline XlsxSheet readXlsxSheet(const QString &file, const QString &sheetName)
{
    XlsxSheet sheet;
    static_cast<XlsxCells &>(sheet) = kita::readXlsxCells(file, sheetName);
    return sheet;
}

} // namespace kita::test
