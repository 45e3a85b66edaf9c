#pragma once

#include <QString>

namespace kita {

// The German postcode directory: table sysplz2 of the definitions (one row per
// postcode and town). The directory is content the program does not ship; with an
// empty or missing table nothing is completed and nothing is warned about.

// True for a German address: country code empty, "D" or "DEU".
bool isGermanLkz(const QString &lkz);
// The town of the first row of a five-character German postcode; "" otherwise.
QString getGermanOrtOfPLZ(const QString &lkz, const QString &plz);
// The postcode of the town when exactly one row names it; "" otherwise.
QString getGermanPLZOfOrt(const QString &lkz, const QString &ort);
// "" or the warning about a German postcode and town that do not belong together.
// The pair of the option "plzortausnahme" ("postcode|town") always passes.
QString validateGermanPLZOrt(const QString &lkz, const QString &plz, const QString &ort);

} // namespace kita
