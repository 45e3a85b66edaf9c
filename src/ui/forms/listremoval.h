#pragma once

#include <functional>

namespace kita {

class xselectform;

// The list's "Entfernen" runs remove in place of the list's own removal (a list whose
// rows are addresses removes them with their question, one across clients in their
// clients); nothing without the button.
void replaceremoval(xselectform &list, std::function<void()> remove);

} // namespace kita
