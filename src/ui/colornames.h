#pragma once

#include <QString>

namespace kita {

// Colour number (red + 256 * green + 65536 * blue) of a style name: ROT, GELB, GRUEN,
// PLUS, MINUS, ORANGE, SUM, LAND; white for any other name.
int getColorByName(const QString &name);

} // namespace kita
