#pragma once

// What the funding-variant screens share.
#include <QString>
#include <memory>

class QBoxLayout;
class QGridLayout;
class QLabel;
class QWidget;

namespace kita {

class boextabrechnungsdaten;
class xctgrid;
class xbutton;

namespace variante {

// A legend line at the end of the grid: the key and its text (returned).
QLabel *legend(QGridLayout *g, const char *key, const char *text, QWidget *parent);
QLabel *heading(const QString &text, QWidget *parent);
QLabel *yearlabel(QWidget *parent);
QString yeartext(int year, const QString &mode);
// Settlement data of a screen's own, standard bookings only, with the caller's deviating
// funding figures.
std::unique_ptr<boextabrechnungsdaten> ownada(const QString &mode, const boextabrechnungsdaten *caller);
bool showsAmounts();
// Prints a variant's table under its heading and sub-heading.
void printvariante(const xctgrid &grid, const QString &heading, const QString &subheading);
// The spreadsheet button of a variant's command row.
xbutton *addexportbutton(QBoxLayout *row, QWidget *parent);
// The name of a district code ("MF" Mittelfranken); the code itself when unknown.
QString bezirkname(const QString &code);

} // namespace variante
} // namespace kita
