#include "portals/forms/portalsinstall.h"

#include "portals/forms/connforms.h"
#include "portals/portalhooks.h"

namespace kita {

void installPortals(FormFactory &factory)
{
    registerConnectionForms(factory);
    installPortalHooks();
}

} // namespace kita
