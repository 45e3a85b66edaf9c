/*
 * Holds the interface hooks in one static object, created on first use.
 */
#include "ui/hooks.h"

namespace kita {

UiHooks &uiHooks()
{
    static ModuleHooks<UiHooks> hooks(QStringLiteral("ui"));
    return hooks.get();
}

} // namespace kita
