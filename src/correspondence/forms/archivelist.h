#pragma once

#include "ui/formsregistry.h"

namespace kita {

// The archive list (`dsfArchiv`): searches the client's archive entries; an entry opens
// in its journal entry.
void registerArchiveListForm(FormFactory &factory);

} // namespace kita
