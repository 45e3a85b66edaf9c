/*
 * Hands out one shared set of staff hooks, created on first use.
 */
#include "staff/hooks.h"

namespace kita {

StaffHooks &staffHooks()
{
    static ModuleHooks<StaffHooks> hooks(QStringLiteral("staff"));
    return hooks.get();
}

} // namespace kita
