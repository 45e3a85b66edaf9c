#pragma once

#include "util/commandsinks.h"

namespace kita {

// Registers the imports of other programs' exports, spreadsheets and the city's SAP link
// as commands, and the SAP imports and exports as batch jobs.
void installImportCommands(const CommandSinks &to);

} // namespace kita
