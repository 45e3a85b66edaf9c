#pragma once

#include <QString>

namespace kita {

// The message of a function that this version does not contain.
QString notAvailableText();
// Shows it (a message box, or the silent log in batch runs); always false, so that a
// refusing check can return it.
bool showNotAvailable();
// The same for a form, command or report output asked for by a name that nothing has
// registered: the name goes to the program's log (and the silent log in batch runs),
// so that a menu entry leading nowhere can be found.
bool showNotAvailable(const QString &name);

} // namespace kita
