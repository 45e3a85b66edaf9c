#pragma once

namespace kita {

class Connection;

// The system tables of the business objects (REG, CHLOG, SYSMGM, SYSMPR, PARAMS,
// SYSUSR, SYSTERM, SYSUSE, TASKS, BANDS, PBANDS, FORMATE, SYSATT, the bank directory SYSBLZ)
// and their data ids, added to the catalogue once.
void registerSystemTables();
// Creates those tables but SYSBLZ, which the system update creates, in the system
// schema of the connection when missing.
bool createSystemTables(Connection &c);

} // namespace kita
