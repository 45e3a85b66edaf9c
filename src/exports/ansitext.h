#pragma once

#include <QChar>
#include <QString>

namespace kita {

// Texts for the records of Windows-1252 files. The file writer turns what the code page
// lacks into "?", which an accounting system books as it stands: a name loses its letters
// unnoticed. Such characters are transliterated here instead (Ł L, Cyrillic and Greek in
// Latin letters, typographic marks as their plain forms); letters and digits without a
// Latin form are left out and appended to *refused, so that the caller can refuse the
// record with a message.
QString ansiText(const QString &text, QString *refused);

// A field of a record whose fields are separated by one character and never quoted: as
// ansiText, with line breaks as blanks and the separator as "/", so that a text cannot
// shift the fields that follow it.
QString ansiField(const QString &text, QChar separator, QString *refused);

} // namespace kita
