/*
 * Keeps the children module's hook table and gives two of its hooks a fallback while they are
 * unset.
 */
#include "children/hooks.h"

namespace kita {

ChildrenHooks &childrenHooks()
{
    static ModuleHooks<ChildrenHooks> hooks(QStringLiteral("children"));
    return hooks.get();
}

QString portalVerfahren()
{
    // Calling an empty std::function would throw, hence the test first.
    return childrenHooks().portalProcedure ? childrenHooks().portalProcedure() : QString();
}

void portalRegister(const QString &table, qint64 kindnr, const Record &ds, const Record &dso)
{
    if (childrenHooks().portalRegister)
        childrenHooks().portalRegister(table, kindnr, ds, dso);
}

} // namespace kita
