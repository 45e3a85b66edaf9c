#pragma once

#include "ui/formsregistry.h"

namespace kita {

// The message list "dsfPortalm", the message editor "demportalm" and the link list
// "dsfPortal".
void registerPortalListForms(FormFactory &factory);

} // namespace kita
