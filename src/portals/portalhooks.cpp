#include "portals/portalhooks.h"

namespace kita {

void installPortalHooks() {}

} // namespace kita
