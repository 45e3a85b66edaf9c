/*
 * Holds the one ExportsHooks instance, registered as "exports" and built on first use.
 */
#include "exports/hooks.h"

namespace kita {

ExportsHooks &exportsHooks()
{
    static ModuleHooks<ExportsHooks> hooks(QStringLiteral("exports"));
    return hooks.get();
}

} // namespace kita
