/*
 * Keeps one shared set of hooks, created on first use.
 */
#include "correspondence/hooks.h"

namespace kita {

CorrespondenceHooks &correspondenceHooks()
{
    static ModuleHooks<CorrespondenceHooks> hooks(QStringLiteral("correspondence"));
    return hooks.get();
}

} // namespace kita
