#pragma once

namespace kita {

class FormFactory;

// The editors of the program's steering data: the definitions editor "sysfrmEditSysDef"
// and its comparison form "sysfrmabgleichsysdef" (Systemeinträge bearbeiten), and the
// catalogue editor "sysfrmeditsyspdc" (PDC-Einträge bearbeiten). Administrator mode and
// the right of the administrator's tools open them.
void registerSysDefForms(FormFactory &factory);

} // namespace kita
