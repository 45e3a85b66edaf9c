#pragma once

#include "ui/formsregistry.h"

namespace kita {

// The profile list "Portalprofile", the SFTP and web-service parameter forms, the client
// certificate form and the DORAZEDE access parameters.
void registerConnectionForms(FormFactory &factory);

} // namespace kita
