/*
 * Gives callers one hook registry holder, built on first call.
 */
#include "reports/hooks.h"

namespace kita {

ReportsHooks &reportsHooks()
{
    static ModuleHooks<ReportsHooks> hooks(QStringLiteral("reports"));
    return hooks.get();
}

} // namespace kita
