/*
 * Hands callers one shared set of import hooks.
 */
#include "imports/hooks.h"

namespace kita {

ImportsHooks &importsHooks()
{
    // Built on the first call, then kept.
    static ModuleHooks<ImportsHooks> hooks(QStringLiteral("imports"));
    return hooks.get();
}

} // namespace kita
