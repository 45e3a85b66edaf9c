#pragma once

#include "ui/formsregistry.h"

namespace kita {

// The client certificate form "Zertifikat zuordnen" and the DORAZEDE access parameters.
void registerCertificateForms(FormFactory &factory);

} // namespace kita
