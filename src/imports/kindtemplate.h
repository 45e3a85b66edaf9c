#pragma once

#include <QString>
#include <QStringList>

namespace kita {

// The columns the children template import reads, in the template's order: the child,
// guardian 1 (EB1), guardian 2 (EB2) and the payer (BZ), booking, mandate and fees.
QStringList kindGenericColumns();

// A workbook whose first row names those columns, for the user to fill; false with
// *error when it cannot be written.
bool writeKindGenericTemplate(const QString &file, QString *error);

} // namespace kita
