#pragma once

#include <QString>
#include <QStringList>

namespace kita {

// The columns the children template import reads, in the template's order: the child,
// guardian 1 (EB1), guardian 2 (EB2) and the payer (BZ), booking, mandate and fees.
QStringList kindGenericColumns();

// What a column holds and in which format, as the template's sheet "Hinweise" says.
QString kindGenericColumnHint(const QString &column);

// A workbook whose first row names those columns, for the user to fill, and a second
// sheet "Hinweise" with each column's content and format; false with *error when it
// cannot be written.
bool writeKindGenericTemplate(const QString &file, QString *error);

// The columns of the minimal children list, 1 to 7: a column the import does not read,
// surname, first name, street, postcode, town and birth date.
QStringList kinderDatenColumns();

// A workbook for the minimal list: a line saying where the children begin, the columns'
// names in row 2 and the children from row 3; false with *error when it cannot be written.
bool writeKinderDatenTemplate(const QString &file, QString *error);

} // namespace kita
