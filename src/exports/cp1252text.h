#pragma once

#include <QString>

namespace kita {

class xfileio;

// A text for a file in the Windows-1252 code page: what the code page holds stays as it
// is, other letters are written the way the SEPA texts write them (Ł L, ş s, Cyrillic and
// Greek transliterated), other dashes, quotes and blanks as their plain form. Characters
// that have no such form are left out and, distinct and in order, appended to *refused,
// so that the caller can refuse the text instead of writing a "?" into the file.
QString cp1252Text(const QString &text, QString *refused = nullptr);

// Writes one line of an export file in its code page. A line with a character that has no
// form there is refused with a message (once per run, failed then set), as is a line the
// file does not take; false then.
bool writeExportLine(xfileio &file, const QString &line, bool &failed);

} // namespace kita
