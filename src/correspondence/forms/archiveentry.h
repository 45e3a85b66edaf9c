#pragma once

#include "ui/formsregistry.h"

namespace kita {

// The journal entry of one archived document (`sysdemArchiv`): shows and edits the
// record, opens its file and sends it again by e-mail.
void registerArchiveEntryForm(FormFactory &factory);

} // namespace kita
