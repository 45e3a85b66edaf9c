/*
 * Creates and registers the util hook set on first call; later calls return whichever copy is
 * current.
 */
#include "util/hooks.h"

namespace kita {

UtilHooks &utilHooks()
{
    static ModuleHooks<UtilHooks> hooks(QStringLiteral("util"));
    return hooks.get();
}

} // namespace kita
