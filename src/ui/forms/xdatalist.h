#pragma once

#include <QString>
#include <QStringList>
#include <QTableWidget>

namespace kita {

// The list box of the list and selection modules: rows of cells with several rows
// marked at once, one current row, and the row's key in the bound column. Rows are
// counted from 1. It turns its keys into a key cursor (c_id, c_sel) for the edit
// forms and the key navigator.
class xdatalist : public QTableWidget
{
public:
    explicit xdatalist(QWidget *parent = nullptr);

    // Column headings, separated by ";", that the spreadsheet export writes above the rows.
    QString columnnames;
    int nboundcolumn = 1; // the column that holds the row's key, from 1

    // Appends a row; its number.
    int additem(const QStringList &cells);
    int countselected() const;
    void resetselected();
    void selectall();
    int getlistcount() const;
    // The key of a row in 1..rows, else the list's value (the current row's key).
    QString getlistkey(int row = 0) const;
    // The current row from 1, 0 when there is none.
    int listindex() const;
    QString value() const { return getlistkey(0); }
    // A row in 1..rows becomes current; otherwise a current row beyond the last
    // becomes the last and a list without a current row gets the first. Without rows
    // there is no current row.
    void setlistindex(int row);
    // Unmarks every row and makes the row with that key current; without one no row
    // is current and the value is empty.
    void setlistkey(const QString &key);
    // The key cursor of the rows (marked only: the marked rows with c_sel 0; else every
    // row, c_sel 2 for the current, 1 for another marked, 0 for the rest) under the name
    // or "C_" and a unique id; its name, or "" (and no cursor) when it has no rows.
    QString createkeycursor(const QString &name = QString(), bool markedOnly = false);

private:
    bool marked(int row) const; // 1-based
};

} // namespace kita
