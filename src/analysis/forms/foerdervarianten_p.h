#pragma once

// What the funding-variant screens share.
#include "ui/forms/formbuilder.h"

#include <QList>
#include <QString>
#include <memory>

class QBoxLayout;
class QGridLayout;
class QLabel;
class QVBoxLayout;
class QWidget;

namespace kita {

class boextabrechnungsdaten;
class xctgrid;
class xbutton;
class xform;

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
// The frame of a variant's window: the form named, titled and closed by Escape, and its top
// row with the heading, the year label, the buttons given, "Drucken" and "Schließen" (in
// that order in buttons) and the spreadsheet button; lay is the form's layout.
struct VariantTop
{
    QVBoxLayout *lay;
    QLabel *year;
    QList<xbutton *> buttons;
    xbutton *excel;
};
VariantTop varianttop(xform &form, const QString &name, const QString &title, const QString &text,
                      const QList<ButtonDef> &buttons = {});
// The name of a district code ("MF" Mittelfranken); the code itself when unknown.
QString bezirkname(const QString &code);

} // namespace variante
} // namespace kita
