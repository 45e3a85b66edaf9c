#pragma once

#include "util/commandsinks.h"

namespace kita {

// Registers the import of a placement portal's XML file and, in the windowed program,
// the active portal's exchange that the portal menu and the toolbar start.
void installPortalCommands(const CommandSink &add, bool windowed);

} // namespace kita
