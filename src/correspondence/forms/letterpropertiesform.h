#pragma once

#include "ui/formsregistry.h"

namespace kita {

// The letter properties form `sysdemBriefOpt`: the name, letter texts and print flags of
// one report definition, opened with its id; the texts for the active client only or for
// the client group, and the shipped texts at the press of a button.
void registerLetterPropertiesForm(FormFactory &factory);

} // namespace kita
