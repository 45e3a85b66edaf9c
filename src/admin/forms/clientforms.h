#pragma once

#include "util/value.h"

#include <QList>
#include <QPair>
#include <QString>

namespace kita {

class FormFactory;

// The client forms, registered by name: the client record form demsysman, the client
// lists dsfsysman and dlfsysman, the per-client settings sdemManEinstellungen, the area
// form demManBereich with its settings sdemManBerEinstellungen, and the choices
// frmSelectDivaMandant (a client number, 0 on cancel) and frmSelectDioezese (a region
// code, "" on cancel).
void registerClientForms(FormFactory &factory);

// Asks for a region version with frmSelectDioezese; "" when cancelled. The region fill
// of the schema update asks through it.
QString chooseDioezese();

// The rows of a statistics code list of the program's definitions ("cbo_ta" the kind of
// operator, "cbo_tr" its legal form): an empty row, then code and text.
QList<QPair<Value, QString>> statisticsCodeRows(const QString &comboId);

} // namespace kita
