#pragma once

#include <QColor>
#include <QString>
#include <QStringList>

class QBoxLayout;
class QLabel;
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

// A legend entry on the colour of its mark or day kind.
QLabel *legendlabel(QWidget *parent, const QString &caption, const QColor &back);
// "Samstag", "Sonntag", "Feiertag" and "Schließtag" added to row; the last one.
QLabel *adddaylegend(QBoxLayout *row, QWidget *parent);

// A legend entry's look: bold with a border while its brush is chosen.
void setlegendchosen(QLabel *label, bool chosen);

} // namespace anwesenheitsgrid

} // namespace kita
