#pragma once

#include "ui/formsregistry.h"

namespace kita {

// Registers the forms of tasks, notes and the info centre (by default with the
// program's forms factory).
void installTasks(FormFactory &factory = formFactory());

} // namespace kita
