#pragma once

#include <QString>

namespace kita {

// The whole number a parameter text begins with ("12", " 12a" give 12), 0 when none.
qint64 leadingWhole(const QString &text);

} // namespace kita
