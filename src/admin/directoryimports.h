#pragma once

#include <QString>
#include <functional>

namespace kita {

class Connection;
struct XlsxCells;

// The directory of German postcodes and towns (table sysplz2 of the definitions), which
// the postcode check of addresses reads.

// Replaces the directory by the first sheet's rows from row 2 on, as long as column 3
// holds a postcode above 0 (stored as 5 digits; column 1 the town, column 2 the land),
// in one transaction; progress hears the count after each row. The number of rows, -1
// when the table could not be had for writing (nothing changed then).
int fillPostcodeDirectory(Connection &c, const XlsxCells &sheet,
                          const std::function<void(int)> &progress = {});

// Appends the fee amounts of a backup set's fee-rate file ("bartbetr.xml" in the set's
// folder) to the open client under new keys; amounts of fee type 0 are left out. All
// rows in one transaction: the number appended, 0 when the file is missing or holds
// none, -1 when the file is damaged or a row could not be stored (nothing appended then;
// *error says why).
int appendFeeAmountsOfSet(const QString &folder, QString *error = nullptr);

} // namespace kita
