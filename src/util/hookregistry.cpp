/*
 * Keeps one process-wide list of hook sets. Derived constructors append to it, the base destructor
 * removes the set again, and ScopedHooks walks it once to snapshot and once to put back.
 */
#include "util/hookregistry.h"

namespace kita {

namespace {
QList<HookSet *> &registry()
{
    // Built on first use, so it is complete before the first static set finishes construction and
    // is destroyed after that set.
    static QList<HookSet *> sets;
    return sets;
}
} // namespace

HookSet::HookSet(QString module) : m_module(std::move(module)) {}

HookSet::~HookSet()
{
    registry().removeAll(this);
}

void detail::registerHookSet(HookSet *set)
{
    registry().append(set);
}

QList<HookSet *> hookSets()
{
    return registry();
}

QList<HookSlot> hookSlots()
{
    QList<HookSlot> out;
    for (const HookSet *s : registry())
        out.append(s->slotList());
    return out;
}

ScopedHooks::ScopedHooks()
{
    for (HookSet *s : registry())
        m_saved.append({s, s->save()});
}

ScopedHooks::~ScopedHooks()
{
    // Walks a copy of the current list, so a saved set destroyed meanwhile is not touched.
    const QList<HookSet *> now = registry();
    for (HookSet *s : now) {
        auto it = std::find_if(m_saved.cbegin(), m_saved.cend(), [s](const auto &p) { return p.first == s; });
        if (it != m_saved.cend())
            s->restore(it->second);
        else
            s->reset();
    }
}

} // namespace kita
