#pragma once

#include <QString>

namespace kita {

class xfileio;

// Writes one line of an export file in its code page (its text as ansiText gives it). A
// line with a character that has no form there is refused with a message (once per run, failed then set), as
// is a line the file does not take; false then.
bool writeExportLine(xfileio &file, const QString &line, bool &failed);

} // namespace kita
