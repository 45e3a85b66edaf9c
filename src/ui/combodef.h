#pragma once

#include "util/value.h"

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <functional>

namespace kita {

// The rows of a combo list: one text per column, the first column is the one shown.
using ComboRows = QList<QStringList>;

// A combo definition of the program definitions (group "cbo", key "cbo_" + id):
// row source # stored column # alternate column # column widths.
struct ComboDefinition
{
    enum Kind { None, Reader, Command, Select, Literal };
    Kind kind = None;
    QString rowsource;
    int storedColumn = 1;
    int alternateColumn = 0;
    QList<int> widths;
};
ComboDefinition parseComboDefinition(const QString &text);
// The definition text of a combo id ("" when none).
QString comboDefinitionText(const QString &comboId);

// A row source read through the data reader: data id|from|fields|where|order|
// column expressions (";")|group by. A "select" row source is taken apart into the
// same parts, so that both kinds run only as the data reader's own statement.
struct ComboReaderSource
{
    QString dataId;
    QString from;
    QString fields;
    QString where;
    QString order;
    QStringList columns;
    QString groupBy;
    QString error; // "" when the source passed the checks
};
ComboReaderSource parseComboReaderSource(const QString &rowsource);
ComboReaderSource parseComboSelect(const QString &select);

// The binding a combo takes from its name: "cbo_<data id>_<field>_<combo id>" binds to
// the field; any other name gives the combo id after its first underscore.
struct ComboNameBinding
{
    QString dsid;
    QString field;
    QString comboId;
};
ComboNameBinding comboNameBinding(const QString &name);

// The rows of a code list for a value combo: an empty row, then per row of the definition
// its stored column as the value and its first column as the text.
QList<QPair<Value, QString>> comboCodeRows(const QString &comboId);

// Fill routines a definition may name ("_name"): the program's own code, registered by
// the modules that own the data. Unknown names fill nothing.
using ComboFillRoutine = std::function<bool(ComboRows &rows)>;
void registerComboFill(const QString &name, ComboFillRoutine routine);

// Reads the rows of a definition. columnCount is used by literal lists (0: from the
// definition's widths, else the stored column). charFields takes text columns as read.
// False with *error set when the row source is refused or cannot be read.
bool comboRows(const ComboDefinition &def, int columnCount, ComboRows *rows, QString *error,
               bool charFields = false);
// The rows of a data-reader source (a cursor is used and dropped).
bool comboReaderRows(const ComboReaderSource &src, ComboRows *rows, QString *error, bool charFields = false);

// Searches of the combo family; all give the row index or -1.
// Type-ahead: the first row whose display text, upper case, begins with the search.
int comboTypeAhead(const ComboRows &rows, const QString &search);
// The first row whose column (from 1) trimmed, upper case, equals the text exactly.
int comboFindColumn(const ComboRows &rows, int column, const QString &text);
// The first row whose first column trimmed equals the trimmed text (case counts).
int comboFindDisplay(const ComboRows &rows, const QString &text);
// A value combo's one-letter code: the first row whose code is exactly that letter.
int comboFindCode(const ComboRows &rows, QChar key);

// Literal lists: "label,code,label,code" read row by row.
ComboRows comboLiteralRows(const QString &list, int columnCount);

// The preset periods.
struct DateRangeOptions
{
    bool kitajahre = false;
    bool halbjahre = false;
    bool nofuture = false;
};
// Label and code per row, the empty row first.
QList<QPair<QString, QString>> dateRangeRows(const DateRangeOptions &options);
// Begin and end of a code on a day; empty dates for the empty row or an unknown code.
// weekOffset 1 runs weeks from Sunday to Sunday.
QPair<QDate, QDate> calcDateRange(const QString &code, const QDate &today, int weekOffset = 0,
                                  bool nofuture = false);
QDate mondayOf(const QDate &d);

// Times of day: " " and one row hh:mm per half hour from start (rounded up) to end.
QStringList timeComboRows(int start, int end);
// A typed time as hh:mm; "" when it cannot be a time (hours above 24, minutes above 59).
QString normaliseTimeEntry(const QString &text);

} // namespace kita
