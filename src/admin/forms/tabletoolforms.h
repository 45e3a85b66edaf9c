#pragma once

namespace kita {

class FormFactory;

// "Tabelle filtern" (sysfrmsearch) and "Tabellenfeld ersetzen" (sysfrmreplace).
void registerTableToolForms(FormFactory &factory);

// The prompt's table entries: each asks for a table of the open client and works on it.
// False when nothing was done (cancelled, refused or failed; the reason was shown).
bool editTableInteractive();
bool packTableInteractive();
bool rebuildTableInteractive();

} // namespace kita
