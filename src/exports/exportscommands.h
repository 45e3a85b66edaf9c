#pragma once

#include "util/commandsinks.h"

namespace kita {

// Registers the import of a time-recording system's absences, as a command and a batch
// job, and the child export's batch job.
void installExportCommands(const CommandSinks &to);

} // namespace kita
