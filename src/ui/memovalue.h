#pragma once

#include <QString>
#include <optional>

namespace kita {

// The program-wide text through which a caller hands a long text or an item list to
// the memo and pick dialogs and takes it back: created before the dialog opens,
// released after.
std::optional<QString> &gcmemovalue();

} // namespace kita
