#pragma once

#include "ui/formsregistry.h"

namespace kita {

// Registers the analysis module's forms (by default with the program's forms factory).
void installAnalysis(FormFactory &factory = formFactory());

} // namespace kita
