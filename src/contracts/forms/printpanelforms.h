#pragma once

#include "contracts/printrun.h"

#include <QList>
#include <QString>

namespace kita {

class FormFactory;

// The children of a list's cursor as the list dialog prints them: kindnr and fname, and
// the mode from the columns: a numeric bgnr gives "KB" with each row's fee agreement, else
// a numeric idnr "BE" with its booking, else no mode.
QList<ContractPrintJob::Child> listChildren(const QString &cursorName);

// The print dialogs "frmprintvertrag" (one child: its number, and "BE#<booking>" or
// "KB#<fee agreement>" or nothing) and "frrprintvertrag" (a list's
// children, also as a report form), and the panel as the intake assistant's page.
void registerPrintPanelForms(FormFactory &factory);

} // namespace kita
