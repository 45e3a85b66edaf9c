/*
 * Keeps the one DataHooks in a function-local static, built on first use.
 */
#include "data/hooks.h"

namespace kita {

DataHooks &dataHooks()
{
    static ModuleHooks<DataHooks> hooks(QStringLiteral("data"));
    return hooks.get();
}

} // namespace kita
