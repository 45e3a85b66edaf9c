#pragma once

namespace kita {

class FormFactory;

// Registers the options dialog frmOptionen (the program's options at the user, group,
// system and client level, with the fee procedure and its export options) and its
// reduced form frmOptionenSimple (only the user's own options: display, office
// programs, documents folder, printing and what opens at start) by name.
void registerOptionsForms(FormFactory &factory);

} // namespace kita
