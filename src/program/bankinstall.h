#pragma once

namespace kita {

class xapplkita;

// The bank kit of the program: the start step that binds it to the bank directory
// SYSBLZ, and the administrator's bank-code import as an operation of the command
// registry.
void installBanking(xapplkita &app);

} // namespace kita
