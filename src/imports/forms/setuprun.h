#pragma once

namespace kita {

// The setting-up imports as the user starts them: the file chosen in the folder of the
// last run, a progress window that can cancel between rows, the protocol at the end.
// False when nothing was imported (no file, a wrong file, no right).

// The clients of a spreadsheet template, each row a new client with its bank accounts.
bool importGenMan();
// The program users of a spreadsheet template; needs the right to create users.
bool importGenUser();

} // namespace kita
