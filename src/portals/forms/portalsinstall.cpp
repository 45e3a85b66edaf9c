#include "portals/forms/portalsinstall.h"

#include "portals/portalhooks.h"

namespace kita {

void installPortals(FormFactory &factory)
{
    (void)factory;
    installPortalHooks();
}

} // namespace kita
