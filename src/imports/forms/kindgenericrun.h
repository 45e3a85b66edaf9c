#pragma once

#include <QString>

namespace kita {

// The children's spreadsheet import as the user starts it: the file chosen in the folder
// of the last run, a progress window that can cancel between rows, and the protocol at
// the end. mode "-" imports open registrations; merkmale names yes/no columns that
// become the child's attributes. False when no file was chosen or it could not be read.
bool importGen(const QString &mode = QString(), const QString &merkmale = QString());
// The minimal children's import (names, address, birth date by position) from any file.
bool importKinderDaten();
// The staff's spreadsheet import, run the same way.
bool importGenMab();

} // namespace kita
