/*
 * Hands out the SEPA hooks from one holder, created on first use.
 */
#include "sepa/hooks.h"

namespace kita {

SepaHooks &sepaHooks()
{
    static ModuleHooks<SepaHooks> hooks(QStringLiteral("sepa"));
    return hooks.get();
}

} // namespace kita
