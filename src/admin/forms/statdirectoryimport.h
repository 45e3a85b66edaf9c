#pragma once

#include <QString>
#include <functional>

namespace kita {

class Connection;
struct XlsxCells;

// The statistics office's directory of facilities, table stateiba of the definitions:
// the statistical facility number (6 digits), the region number ("09" and 6 digits) and
// the facility's data as "|"-separated items (name, further name lines, street,
// postcode, town). The statistics number box reads it.

// Creates the table in the system schema of the connection when it is missing.
bool createStatDirectoryTable(Connection &c);

// Empties the table and fills it from the first sheet's rows from row 2 on, as long as
// column 2 holds a facility number above 0, in one transaction; progress hears the
// count after each row. The number of facilities, -1 when the table could not be had
// for writing (nothing changed then).
int fillStatDirectory(Connection &c, const XlsxCells &sheet, const std::function<void(int)> &progress = {});

// The maintainers' rebuild of the directory from a workbook the user picks; the count of
// facilities read is said at the end. False when nothing was imported.
bool importStatAdressenXLS();

} // namespace kita
