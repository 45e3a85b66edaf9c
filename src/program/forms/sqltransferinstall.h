#pragma once

namespace kita {

// The insert scripts of the system and master-data tables, the birth-date check and
// the export of the contract templates as operations of the command registry (the
// administrator prompt). They read every client's system rows, so each runs in
// administrator mode with the right of the administrator's tools only.
void installSqlTransferCommands();

} // namespace kita
