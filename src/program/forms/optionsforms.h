#pragma once

namespace kita {

class FormFactory;

// Registers the options dialog frmOptionen (the program's options at the user, group,
// system and client level, with the fee procedure and its export options) by name.
void registerOptionsForms(FormFactory &factory);

} // namespace kita
