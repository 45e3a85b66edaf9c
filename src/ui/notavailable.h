#pragma once

#include <QString>

namespace kita {

// The message of a function that this version does not contain.
QString notAvailableText();
// Shows it (a message box, or the silent log in batch runs); always false, so that a
// refusing check can return it.
bool showNotAvailable();

} // namespace kita
