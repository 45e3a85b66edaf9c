#pragma once

#include "util/value.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>

namespace kita {

// A two-dimensional table of texts, by row and column from 1, that converts to and
// from delimited text ("a|b#c|d": rows by "#", columns by "|") and reads cursors.
// Its cells hold texts, except after cursortoarray, which keeps the values' types.
class xarray
{
public:
    xarray() { reset(); }
    virtual ~xarray() = default;

    QList<QList<Value>> cell;
    int rows = 0;
    int cols = 0;
    QString colformatstr; // one type letter per column; a blank means text
    bool lignoreemptyrows = false;

    // One empty cell, no rows, columns or column types.
    void reset();
    // Sizes the array (nothing for rows below 1; columns below 1 count as 1). Cells
    // already there keep their values, new ones are empty texts.
    void setdimension(int rowCount, int colCount = 1);
    // Into the column when it lies in 1..cols, else the first; nothing for a row
    // outside 1..rows.
    void setcell(const Value &value, int row, int col = 1);
    // The cell converted to its column's type (the text for a blank letter); null
    // outside the array.
    Value getcell(int row, int col = 1) const;
    QString getcellstr(int row, int col = 1) const;
    void setcolformat(int col, QChar letter);
    void setcolformatstr(const QString &letters);
    // The first row whose trimmed cell equals the value's trimmed text; 0 when none.
    int findrow(const Value &value, int col = 1) const;
    QString rowtostr(int row, const QString &coldelim) const;
    QString arraytostr(const QString &rowdelim, const QString &coldelim) const;
    void strtoarray(const QString &text, const QString &rowdelim, const QString &coldelim, int rowCount = 0,
                    int colCount = 0);
    // Copies the rows of a cursor of the current session; true when there are cells.
    bool cursortoarray(const QString &cursorName);
    // Runs the query into the cursor "curToArray", copies it and closes it.
    bool sqltoarray(const QString &select);

private:
    QString celltext(int row, int col) const;
};

// Named arrays, each filled by its stored query: for a name, the array a<name>, its
// row count a<name>len and its query a<name>sql (names in lower case).
class xsdarray
{
public:
    struct Entry
    {
        xarray a;
        int len = 0;
        QString sql;
    };
    // Stores the query and runs it into the array; with no rows the count is 0.
    void set(const QString &name, const QString &select);
    // Runs the stored query of the name again.
    void reset(const QString &name);
    bool has(const QString &name) const { return m_entries.contains(key(name)); }
    // The members of a name (an empty entry for an unknown one).
    const Entry &get(const QString &name) const;
    static QString key(const QString &name) { return QStringLiteral("a") + name.trimmed().toLower(); }

private:
    QHash<QString, Entry> m_entries;
};

// The check of variables written in brackets inside a text ("Liebe [NAME]"): every
// variable must be one of the valid ones; parentheses stand for the brackets when
// they are balanced.
class xfieldvars
{
public:
    QString cstartchar = QStringLiteral("[");
    QString cendchar = QStringLiteral("]");
    bool ltransformklammern = true;
    QList<QPair<QString, QString>> avars; // variable with its brackets in upper case, description
    int nvarcount = 0;
    QString cnewvalue;

    void addvar(const QString &variable, const QString &description = QString());
    bool isvar(const QString &variable) const;
    // Sets cnewvalue to the text with its variables in upper case; false (after the
    // message) for unbalanced delimiters or an unknown variable.
    bool validatevarfield(const QString &text);
};

} // namespace kita
