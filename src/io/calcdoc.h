#pragma once

#include "util/value.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace kita {

// One spreadsheet document (.xlsx) written cell by cell, the way the program fills
// a sheet in the spreadsheet program: a new document, or an existing one (a copy of
// a template) whose cells keep their styles. Rows and columns count from 1. Numbers
// and dates are written as values (a date gets a date format), texts as texts, so a
// text such as "0815" stays a text. Nothing of a cell's text is ever read as a
// formula; only setcellformula writes one.
class xcalcdocument
{
public:
    xcalcdocument();
    ~xcalcdocument();
    xcalcdocument(const xcalcdocument &) = delete;
    xcalcdocument &operator=(const xcalcdocument &) = delete;

    // A new document with one sheet "Tabelle1".
    bool newdocument();
    // A new document with empty sheets of these names, the first one active.
    bool newdocument(const QStringList &sheets);
    // Opens an .xlsx and activates the named sheet (the first when empty); false when
    // the file is no workbook or the sheet is missing, and false with cerror when it
    // goes beyond the bounds of an office document (officezip.h).
    bool opendocument(const QString &file, const QString &sheet = QString());
    // By name, or by number from 1 given as text; false when there is no such sheet.
    bool activatesheet(const QString &nameOrNumber);
    bool isopen() const;

    void setcell(int row, int column, const Value &value);
    // Only a value that is not zero (an empty or null value counts as zero).
    void setcellnn(int row, int column, const Value &value);
    // "=SUMME(A1:A3)": the leading "=" may be given or left out.
    void setcellformula(int row, int column, const QString &formula);
    // A cell name such as "B3" or a defined name of the workbook (its first cell).
    bool setrange(const QString &range, const Value &value);
    bool setrangeformula(const QString &range, const QString &formula);
    // Inserts an empty row before the row, as the spreadsheet program does: the rows from
    // there move down one, merged cells and this sheet's own cell references in formulas
    // follow them, and the new row takes the styles of the row above it.
    void insertrow(int row);
    // rgb as 0xRRGGBB.
    void setcellbackcolor(int row, int column, unsigned rgb);
    // Width in pixels of the list it comes from.
    void setcolumnwidth(int column, int pixels);
    // Off while filling; on again marks the document for a full recalculation when it
    // opens (a formula written here has no computed value yet).
    void setcalculation(bool on);

    // Saves under the name (the file it came from when empty); false when it could
    // not be written. A new document must be given a name.
    bool savedocument(const QString &file = QString());
    QString cfile;
    // Why the last opendocument refused the file, naming it; "" when it did not, or
    // when the file is simply no workbook (the caller's own message says so).
    QString cerror;

    // "AA10" from row 10, column 27, and back (0 when the text names no cell).
    static QString cellName(int row, int column);
    static bool parseCellName(const QString &name, int &row, int &column);

private:
    bool onRange(const QString &range, const std::function<void(int, int)> &write);
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace kita
