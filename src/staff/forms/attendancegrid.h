#pragma once

#include <QColor>
#include <QString>
#include <QStringList>

class QBoxLayout;
class QLabel;
class QPushButton;
class QToolButton;
class QWidget;

namespace kita {

class xctgrid;

// What the attendance lists of children, of a child's year and of the staff share: the
// colours of the marks, the printed list and the spreadsheet export of their grid.
namespace anwesenheitsgrid {

QColor markcolor(QChar c, bool staff = false); // invalid for no mark
inline const QColor sumcolor{255, 255, 204};
// A type code's colour of the appointment-type table.
QColor typecolor(const QString &code);

// Prints the grid through "anwesenheitsliste.lst": one record per line, numbered on the
// lines up to lastNumbered (from 0), jk.t1..jk.t31 the day cells (days > days empty and
// white), jk.anwtage the cell of column presentColumn.
void print(const xctgrid &grid, const QString &title, const QString &subtitle, int days, int lastNumbered,
           int presentColumn);

// Copies the template "analyse" as fileName into the temp folder and writes A1 the
// facility, A3 and A4 the given texts and the grid from row 6; the file, "" when none.
QString exporttocalc(xctgrid &grid, const QString &fileName, const QString &a3, const QString &a4);

// Writes lines as anwesenheit.json into the temp folder with the messages; the file.
QString exporttojson(const QStringList &keys, const QList<QStringList> &rows);

// The grid "ctgAWH" of a list: no alternating colours, no selection, the pointer's
// moves and clicks on its cells going to owner's event filter.
xctgrid *newgrid(QWidget *owner);
// The export button "cmdExport": a spreadsheet picture and its tooltip.
QToolButton *exportbutton(QWidget *parent);
// The closing-day label's action: a new all-day appointment of type "Z" with the subject
// "Schließzeit" in the appointment form; the caller then shows its month again.
void newschliesszeit();

// The legend below a list: a label "lblLegend1" ... per mark on its colour with its
// caption (owner's event filter installed), then the day kinds; "Schließtag" returned.
QLabel *addlegend(QBoxLayout *lay, QWidget *owner, const QString &marks, const QStringList &captions,
                  bool staff, QLabel **labels);
// The row of the buttons: "Drucken" and the export button, then a stretch; the caller
// adds its own buttons to the row returned.
QBoxLayout *addbuttonrow(QBoxLayout *lay, QWidget *owner, QPushButton **print, QToolButton **exportButton);
// The children's marks "+TEe-" and their legend captions.
inline const QString childmarks = QStringLiteral("+TEe-");
const QStringList &childcaptions();

// A legend entry on the colour of its mark or day kind.
QLabel *legendlabel(QWidget *parent, const QString &caption, const QColor &back);
// "Samstag", "Sonntag", "Feiertag" and "Schließtag" added to row; the last one.
QLabel *adddaylegend(QBoxLayout *row, QWidget *parent);

// A legend entry's look: bold with a border while its brush is chosen.
void setlegendchosen(QLabel *label, bool chosen);

} // namespace anwesenheitsgrid

} // namespace kita
