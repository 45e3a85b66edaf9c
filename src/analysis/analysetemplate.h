#pragma once

#include <QString>

namespace kita {

// A copy of the workbook template "analyse" in the temporary folder under the file name
// given (its placeholders expanded): the installation's own template where it has one,
// else the template shipped with the program. "" after a message when no copy was made.
QString provideanalysetemplate(const QString &destFile);

} // namespace kita
