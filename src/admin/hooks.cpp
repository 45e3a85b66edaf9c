/*
 * Hands out the AdminHooks of one registry object, built on first call.
 */
#include "admin/hooks.h"

namespace kita {

AdminHooks &adminHooks()
{
    static ModuleHooks<AdminHooks> hooks(QStringLiteral("admin"));
    return hooks.get();
}

} // namespace kita
