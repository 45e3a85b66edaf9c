#pragma once

#include <QString>

namespace kita {

// The import entry points that the configurable import bars and the administrator's
// prompt call by name with literal arguments: the children's XML registrations, the
// restore's set readers, the staff set, the customer imports of sibling links, measles
// proofs and child numbers, the program's end, the report engine's RTF editor, the SQL
// and portal parameter forms and the DORAZEDE connection entry.
void installImportEntries();

// The report engine's RTF editor on the text: the edited text, "" when the user
// cancelled; the text unchanged when the engine cannot be started.
QString LLRTF(const QString &cRtf);

// Puts the active client's DORAZEDE connection entry, its secrets encrypted as stored,
// on the clipboard; says so, or that there is none.
bool getDorazedeConnectionStr();

} // namespace kita
