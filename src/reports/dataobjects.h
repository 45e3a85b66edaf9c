#pragma once

#include <QString>

namespace kita {

// The program-wide data objects that layouts and letter templates read by name
// ("ma.einrichtungsname", "brief.betreff"), kept in globals() for one print or mail step.

// Creates "mb" (empty) and "ma" with the current client's master data.
void createStdDataObjects();
// Adds the first three bank accounts of the client to "ma" and the first to "mb".
void createStdManBankObjects();
// Releases "ma", "mb" and "adr".
void removeStdDataObjects();

// "brief" afresh with its defaults; and released.
void createBriefDaten();
void removeBriefDaten();

// The name of the Bavarian administrative district of a two-letter code, padded to
// 13 characters; blanks for any other code.
QString getBezirkName(const QString &code);

} // namespace kita
