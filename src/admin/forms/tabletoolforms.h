#pragma once

#include <QString>

namespace kita {

class FormFactory;

// "Tabelle filtern" (sysfrmsearch) and "Tabellenfeld ersetzen" (sysfrmreplace).
void registerTableToolForms(FormFactory &factory);

// The prompt's table entries: each asks for a table of the open client and works on it.
// False when nothing was done (cancelled, refused or failed; the reason was shown).
bool editTableInteractive();
bool packTableInteractive();
bool rebuildTableInteractive();
// The table a table file names ("kind", "d:\\daten\\kind.dbf") in the editing window.
bool editNamedTable(const QString &name);

} // namespace kita
