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
// "brief" afresh, filled from the group's report definition cID and then from the
// current client's own letter texts of it (definition "AID" + id, group "BFT"); with
// a letter-format number the defaults stay. True when the definition was found.
bool setBriefDaten(const QString &cID, const QString &nBriefFormatNr = QString());

// "frmt": every field of the group's print format cID (FORMATE), for an id beginning
// "S" that the group lacks the standard format (SYSFRMT); true when found, else
// "frmt" keeps what it held.
bool SetFormatDaten(const QString &cID);
// The description of the group's print format; "" when there is none.
QString GetFormatBez(const QString &cFormatID);
// True when the group has a print format of that id with a description.
bool isFormatWithID(const QString &cFormatID);
// Copies the standard format of that id into the group's formats; true when copied.
bool setCopyOfStdFormat(const QString &cFormatID);

// The name of the Bavarian administrative district of a two-letter code, padded to
// 13 characters; blanks for any other code.
QString getBezirkName(const QString &code);

} // namespace kita
