#pragma once

#include <QString>

namespace kita {

// The children's spreadsheet import as the user starts it: the file chosen in the folder
// of the last run, a progress window that can cancel between rows, and the protocol at
// the end. mode "-" imports open registrations, "EASYKID" reads EasyKid's export under its
// column names and renames the client's fee types to its own; merkmale names yes/no
// columns that become the child's attributes. False when no file was chosen or it could not be read.
bool importGen(const QString &mode = QString(), const QString &merkmale = QString());
// The minimal children's import (names, address, birth date by position) from any file.
bool importKinderDaten();
// A workbook with the columns the children's template import reads, saved where the user
// chooses (the folder of the last import proposed); false when none was saved.
bool importGenVorlage();
// A workbook laid out as the minimal children's import reads it, saved the same way.
bool importKinderDatenVorlage();
// The staff's spreadsheet import, run the same way.
bool importGenMab();

} // namespace kita
