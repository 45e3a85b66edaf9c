#pragma once

#include "ui/formsregistry.h"

namespace kita {

// Registers the mail and archive forms and fills the report layer's archive slot.
void installMailArchive(FormFactory &factory = formFactory());

} // namespace kita
