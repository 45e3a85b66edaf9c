#pragma once

#include "ui/formsregistry.h"

namespace kita {

// Registers the forms of the parent-app and placement portals and fills the hooks through
// which saved children and bookings are registered for the portal export (by default with
// the program's forms factory).
void installPortals(FormFactory &factory = formFactory());
// The progress window of portal calls that take a while, with "Abbrechen".
void installTransferProgress();

} // namespace kita
