#pragma once

#include "util/commandsinks.h"

namespace kita {

class xmandant;

// Registers the administrator's tools as commands: the directory and debtor-number
// imports, the checks and comparisons, the upkeep repairs and resets, the cutting and
// shifting of dates, the conversions and the upkeep over many clients (those scan the
// clients of man); and the report actions of the day plans and the full child data.
void installAdminCommands(const CommandSink &add, xmandant &man);

} // namespace kita
