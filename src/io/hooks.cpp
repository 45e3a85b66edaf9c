/*
 * Keeps the io hooks in one function-local static, built on first call.
 */
#include "io/hooks.h"

namespace kita {

IoHooks &ioHooks()
{
    static ModuleHooks<IoHooks> hooks(QStringLiteral("io"));
    return hooks.get();
}

} // namespace kita
