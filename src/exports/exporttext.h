#pragma once

#include <QString>

namespace kita {

// Texts for the accounting systems' Windows-1252 files. A character the code page lacks is
// written as its plain letter where it has one (accents dropped, "ł" as "l"); a character
// without one cannot be handed over and the export is refused, so that no name reaches the
// target as "?".
struct Cp1252Text
{
    QString text;
    // The first character that could be neither written nor transliterated; null when none.
    QChar refused;
};
Cp1252Text cp1252Text(const QString &text);

// The whole number a parameter text begins with ("12", " 12a" give 12), 0 when none.
qint64 leadingWhole(const QString &text);

// The refusal message for a text that holds such a character.
QString cp1252RefusalMessage(const QString &text, QChar refused);

} // namespace kita
