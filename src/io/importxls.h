#pragma once

#include "io/xlsxreader.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>

namespace kita {

class ImportedBo;
class xChildSheetImport;
class xImportExtXLS;
template <const auto &Names, class Reader> class DeclaredSheet;

// Conversions that the spreadsheet and CSV imports share: a cell's kind ('s' text,
// 'n' number, 'd' date/time serial, 'b' truth value, 'e' error) and its raw text.
namespace importcell {
// The cell as the imports read it as text: trimmed; whole numbers without decimals,
// other numbers with four decimals and a decimal comma (39,5000), dates dd.mm.yyyy,
// date and time "dd.mm.yyyy hh:mm:ss", truth values ".T."/".F.".
QString text(char kind, const QString &raw);
// The number of a text with a decimal comma (or of a number cell); 0 when none.
double number(char kind, const QString &raw);
// A date cell's date, else a text dd.mm.yyyy at its start; the empty date otherwise.
QDate date(char kind, const QString &raw);
// hh:mm from h:mm, hh:mm, digits read as hhmm (730 is 07:30) or a time cell; "" when
// the hours are not 0 to 23 or the minutes not 0 to 59.
QString time(char kind, const QString &raw);
// True for a true cell, the number 1, "1" and texts beginning with j or J.
bool boolean(char kind, const QString &raw);
// The key a column name is looked up by: trimmed, in capitals.
QString key(const QString &name);
} // namespace importcell

// One sheet of a workbook (.xlsx, .xls) or a CSV file opened like one: the header row
// names the columns, fields of the current data row are read by name, cells by
// position. Names are matched without regard to case and surrounding blanks.
class xImportXLS
{
public:
    QString cimpfile;
    int ndatarow = 0;
    int nmaxcols = 300; // covers the templates; wide exports raise it before opening
    QString cimpsourcepath;
    QString cfileextpattern;
    QStringList afiles;
    int nfilecount = 0;
    QString cimpfilefail;
    QString ckita;

    virtual ~xImportXLS() = default;

    bool openCalc() { return true; }
    void closeCalc() { closeDocument(); }
    // Opens the file with its first sheet current; false (error() says why) when it
    // cannot be read.
    bool openDocument(const QString &file);
    bool openCalcDocument(const QString &file, int sheet);
    bool activateSheet(int sheet);
    // The import file: file when it exists, else the user's choice in a file dialog;
    // false after a message ending with cimpfilefail when there is none.
    bool getDocument(const QString &file, const QString &path, const QString &filter, const QString &title);
    bool defineFields(int row, const QString &keyField);
    QString getCell(int row, int column) const;
    double getCellNum(int row, int column) const;
    QDate getCellDate(int row, int column) const;
    void closeDocument();
    void showDocument() {}
    bool getImportDateien();

    bool isOpen() const { return m_open; }
    // The names of the workbook's sheets in their order (none for a CSV file).
    const QStringList &sheetNames() const { return m_sheetNames; }
    // The last row holding any cell of the current sheet (for progress).
    int lastRow() const { return m_sheet.lastRow(); }
    const QString &error() const { return m_error; }

private:
    // The reads by a column's name are reached only through an import's declared table
    // (DeclaredSheet) and the helpers that read columns for it, so that a misspelt name
    // does not compile.
    template <const auto &Names, class Reader> friend class DeclaredSheet;
    friend bool putImportCode(ImportedBo &, const QString &, const QString &, const QString &,
                              const QString &, const xImportXLS &, QString &);
    friend bool putImportCodes(ImportedBo &, const xImportXLS &, const QString &, QString &);
    // The base of the sheets naming children checks and reads the columns its import requires.
    friend class xChildSheetImport;
    // The sheets whose other names of columns come from a field table the user keeps.
    friend class xImportExtXLS;
    int getFieldIdx(const QString &name) const;
    QString getField(const QString &name) const;
    double getNumField(const QString &name) const;
    QDate getDateField(const QString &name) const;
    QString getTimeField(const QString &name) const;
    bool getBoolField(const QString &name) const;
    // Reads the column name as another name for the column existing (for sheets that
    // name a column differently); a name without a column is dropped.
    void aliasField(const QString &name, const QString &existing);
    // The current row's field in column c (from 1; 0 reads as empty), for reads whose
    // column is known already.
    QString fieldAt(int c) const;
    double numberAt(int c) const;
    QDate dateAt(int c) const;
    QString timeAt(int c) const;
    bool truthAt(int c) const;
    // Moves on whenever the columns' names change (another header row, an alias, another
    // sheet), so that a column found by its name is looked for again.
    quint64 fieldsGeneration() const { return m_fieldsGeneration; }

    bool load(int sheet);
    // Every row's fields are read cell by cell: from a table by position where the sheet
    // is dense enough for one, else from the sheet's own look-up.
    void buildGrid();
    bool inGrid(int row, int column) const
    {
        return row >= 1 && column >= 1 && row <= m_gridRows && column <= m_gridColumns;
    }
    qsizetype gridAt(int row, int column) const { return qsizetype(row - 1) * m_gridColumns + (column - 1); }
    char kindAt(int row, int column) const
    {
        return inGrid(row, column) ? m_gridKinds.at(gridAt(row, column)) : m_sheet.kind(row, column);
    }
    QString cellAt(int row, int column) const
    {
        return inGrid(row, column) ? m_grid.at(gridAt(row, column)) : m_sheet.cell(row, column);
    }

    bool m_open = false;
    QString m_file;
    QString m_error;
    bool m_workbook = true; // false for a CSV file
    QStringList m_sheetNames;
    XlsxCells m_sheet;
    QList<QString> m_grid;
    QByteArray m_gridKinds;
    int m_gridRows = 0;
    int m_gridColumns = 0;
    QHash<QString, int> m_fields;
    quint64 m_fieldsGeneration = 0;
};

// The protocol's line for the columns an import declares that its sheet lacks: "Der Datei fehlt
// die Spalte X; sie wird leer gelesen." (several: "fehlen die Spalten X, Y; sie werden ...");
// empty for none.
QString missingColumnsText(const QStringList &missing);

// Reads an .xls workbook's sheet (from 1) into cells with their kinds; false with
// error when the file cannot be read.
bool readXlsCells(const QString &file, int sheet, XlsxCells &out, QStringList *sheetNames = nullptr);
// Splits a CSV text into lines of fields ("..." quotes with "" inside, line breaks in
// quotes kept); sep empty: the most frequent of ; tab , | in the first line.
QList<QStringList> splitCsv(const QString &text, QString &sep);
// The text of a CSV file's bytes: UTF-8 when asked for, marked or valid, else Windows-1252.
QString decodeCsv(const QByteArray &bytes, bool utf8);

} // namespace kita
