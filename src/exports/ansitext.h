#pragma once

#include <QString>

namespace kita {

// Whether Windows-1252 holds the character.
bool inAnsiCodePage(QChar c);

// The text for a file in Windows-1252: characters the code page lacks are transliterated
// (Ł L, ẞ SS, typographic signs plain); a letter or digit that has no such form is left
// out and appended to *refused, so that the caller can refuse the record rather than
// write a name that lost letters.
QString ansiText(const QString &text, QString *refused);

} // namespace kita
