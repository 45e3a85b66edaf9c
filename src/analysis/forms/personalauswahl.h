#pragma once

#include "ui/forms/xform.h"

class QTableWidget;

namespace kita {

class FormFactory;

// "Personal aus der Lohnabrechnung auswählen": the payroll persons of the active client,
// of which the user marks one or more. Opened with the facility's EDP number as text (it
// names the facility in the caption); the result is the chosen payroll numbers joined by
// commas, empty when nothing was chosen or the dialog was cancelled.
class dpfpersonal : public xform
{
public:
    explicit dpfpersonal(const QString &edvnr);

    QTableWidget *grdPersonal = nullptr;

private:
    void takeover();
};

void registerPersonalauswahl(FormFactory &factory);

// The chosen payroll numbers of the picker's result.
QList<qint64> personalauswahl(const QString &result);

} // namespace kita
