/*
 * Hands out one shared set of fee hooks, created on first use.
 */
#include "fees/hooks.h"

namespace kita {

FeesHooks &feesHooks()
{
    static ModuleHooks<FeesHooks> hooks(QStringLiteral("fees"));
    return hooks.get();
}

} // namespace kita
