#pragma once

#include "ui/formsregistry.h"

namespace kita {

// Registers the DivaPlaner connection form "frmPortalDivaPlanerParams" (opened from the
// profile list with the profile name).
void registerDivaPlanerForms(FormFactory &factory);

} // namespace kita
