#pragma once

#include <QString>

namespace kita {

// Booking kinds (trimmed): standard "0"; alternative "A", "B"; short-time "K", "P";
// holiday "F", "G", "H"; basis "0", "K", "P".
bool isStandardBuchung(const QString &art);
bool isAlternativBuchung(const QString &art);
bool isKurzzeitBuchung(const QString &art);
bool isFerienBuchung(const QString &art);
bool isKurzzeitOrFerienBuchung(const QString &art);
bool isBasisBuchung(const QString &art);

} // namespace kita
