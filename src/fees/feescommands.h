#pragma once

#include "util/commandsinks.h"

namespace kita {

// Registers the fee module's commands: the import of changed bank accounts and of a
// facility's fee types from another program's configuration file.
void installFeeCommands(const CommandSink &add);

} // namespace kita
