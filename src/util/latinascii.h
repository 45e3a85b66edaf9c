#pragma once

#include <QString>

namespace kita {

// A text in ASCII through ICU's Latin-ASCII rules (ë -> e, Ł -> L, ş -> s), with the euro
// sign written EUR. Characters those rules do not reach stay as they are; "" when ICU
// cannot build its rules.
QString latinAscii(const QString &text);

} // namespace kita
