#pragma once

#include "util/value.h"

#include <memory>

namespace kita {

class xform;

// Opens a modal form, waits for it to close and removes it and its window at once, so
// that a window opened next does not take the closed one for its parent. The form's
// result; null when it did not open.
Value runModal(std::unique_ptr<xform> f);

} // namespace kita
