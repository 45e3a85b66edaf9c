#pragma once

#include <QList>
#include <QString>

namespace kita {

// Counts the bracketed variable names ("[anrede]") of an RTF template file and
// keeps each occurrence with its line in rtfvars and a count per name in rtfvarc
// (tables of the system folder, rows adding up across runs). Returns the number of
// names found, also those too long to be stored; 0 for an empty name or a file or
// table that cannot be opened.
int extractRTFVars(const QString &file);

// The RTF text of a table built row by row: column widths in millimetres and an
// alignment per column, borders, spacing and font size per row format. Cell texts go
// in unchanged: the caller passes RTF-ready texts.
class xRTFTable
{
public:
    QString ctable;
    int ncol = 0;
    int ncols = 0;
    int nrows = 0;
    QList<int> acolwidth;   // right edge of each column, twips, cumulative
    QList<QChar> acolalign; // l, r, c or j
    int nrowpadding = 70;
    int nborderwidth = 15;
    QString cborders;     // L T R B
    int nfontheight = 20; // half points
    int nspacebefore = 60;
    int nspaceafter = 60;

    static int mmToTwips(double mm);
    // "30;l|50;r": width in millimetres (at least 1) and alignment of each column.
    void setTableDimension(int columns, const QString &list);
    // A border width of 0 or less means 15.
    void setRowFormat(int fontHeight, int spaceBefore, int spaceAfter, const QString &borders,
                      int borderWidth = 0);
    void startTable();
    void startRow();
    void setCell(const QString &rtf);
    void setCellBold(const QString &rtf);
    void endTable();
    QString getTable() const { return ctable; }

    QString getTabDef() const;
    QString getTabCellDef(int column) const;
    QString getCellStart(int column) const;
    QString getCellEnd() const;
};

} // namespace kita
