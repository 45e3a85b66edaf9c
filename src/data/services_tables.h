#pragma once

namespace kita {

class Connection;

// The tables of the program definitions (SYSDEF, SYSPROF), the users' input
// defaults (PROFILE), the text blocks (TEXTBS) and the e-mail templates (MAILTMPL,
// SYSMTMPL) and the German postcode directory (SYSPLZ2), with the data ids "xs" and "ym". They live in the
// system database: the definitions folder, the group folder and the user folder have no database of their
// own; the users' input defaults carry the user's number instead.
void registerServiceTables();
// Creates those tables in the system schema of the connection when missing.
bool createServiceTables(Connection &c);

} // namespace kita
