#pragma once

#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <type_traits>

namespace kita {

// What a module needs from the program above it (a viewer, an editor, the rights
// check...) is one struct of hooks in the module's hooks.h. Each struct registers
// here once, under its module's name, so that the program's root can bind and list
// them all and tests can save and restore them all in one guard.

// One hook of a module: installed or still empty.
struct HookSlot
{
    QString module;
    QString name;
    bool installed = false;

    bool operator==(const HookSlot &) const = default;
};

class HookSet
{
public:
    explicit HookSet(QString module);
    virtual ~HookSet();
    HookSet(const HookSet &) = delete;
    HookSet &operator=(const HookSet &) = delete;

    const QString &module() const { return m_module; }
    virtual QList<HookSlot> slotList() const = 0;
    // A copy of the whole struct, and putting one back.
    virtual std::shared_ptr<const void> save() const = 0;
    virtual void restore(const std::shared_ptr<const void> &saved) = 0;
    // Back to a default-constructed struct.
    virtual void reset() = 0;

private:
    QString m_module;
};

// Every hook set registered so far, in registration order.
QList<HookSet *> hookSets();
// Every slot of every registered set.
QList<HookSlot> hookSlots();

namespace detail {
void registerHookSet(HookSet *set);

template <class F> bool hookInstalled(const F &f)
{
    if constexpr (std::is_pointer_v<F>)
        return f != nullptr;
    else if constexpr (requires { f.isEmpty(); })
        return !f.isEmpty();
    else
        return static_cast<bool>(f);
}
} // namespace detail

// The hooks of one module. The struct T lists its slots through
// `template <class V> void visit(V &&v) const`, calling v("name", field) for each;
// fields it does not visit are state (switches, the logged-in user) that is saved and
// restored with the rest but is not a slot the program must fill.
// Until the program's root binds its own copy, the module's default copy serves, so a
// module's tests run without the root.
template <class T> class ModuleHooks final : public HookSet
{
public:
    explicit ModuleHooks(QString module) : HookSet(std::move(module)) { detail::registerHookSet(this); }

    T &get() { return m_bound ? *m_bound : m_own; }
    const T &get() const { return m_bound ? *m_bound : m_own; }

    // The root's copy takes over what was set so far; nullptr goes back to the
    // module's copy, which gets what the root held.
    void bind(T *root)
    {
        if (root == m_bound)
            return;
        if (root)
            *root = get();
        else
            m_own = *m_bound;
        m_bound = root;
    }
    bool bound() const { return m_bound != nullptr; }

    QList<HookSlot> slotList() const override
    {
        QList<HookSlot> out;
        get().visit([&](const char *name, const auto &field) {
            out.append({module(), QString::fromLatin1(name), detail::hookInstalled(field)});
        });
        return out;
    }
    std::shared_ptr<const void> save() const override { return std::make_shared<const T>(get()); }
    void restore(const std::shared_ptr<const void> &saved) override
    {
        get() = *static_cast<const T *>(saved.get());
    }
    void reset() override { get() = T(); }

private:
    T m_own;
    T *m_bound = nullptr;
};

// A registry's own state (what was registered in it) saved and restored with the hooks,
// so that every test starts with the registrations the program had before any test. The
// registry hands its state out as one copyable value and takes one back; a
// default-constructed value is the empty registry.
template <class State> class RegistryState final : public HookSet
{
public:
    RegistryState(QString module, std::function<State()> take, std::function<void(const State &)> put)
        : HookSet(std::move(module)), m_take(std::move(take)), m_put(std::move(put))
    {
        detail::registerHookSet(this);
    }
    QList<HookSlot> slotList() const override { return {}; }
    std::shared_ptr<const void> save() const override { return std::make_shared<const State>(m_take()); }
    void restore(const std::shared_ptr<const void> &saved) override
    {
        m_put(*static_cast<const State *>(saved.get()));
    }
    void reset() override { m_put(State()); }

private:
    std::function<State()> m_take;
    std::function<void(const State &)> m_put;
};

// The registered set of struct T, or nullptr when its module has not registered it.
template <class T> ModuleHooks<T> *findHooks()
{
    for (HookSet *s : hookSets())
        if (auto *m = dynamic_cast<ModuleHooks<T> *>(s))
            return m;
    return nullptr;
}

// Saves every module's hooks and puts them back when it goes; sets that register
// while it lives go back to their defaults.
class ScopedHooks
{
public:
    ScopedHooks();
    ~ScopedHooks();
    ScopedHooks(const ScopedHooks &) = delete;
    ScopedHooks &operator=(const ScopedHooks &) = delete;

private:
    QList<QPair<HookSet *, std::shared_ptr<const void>>> m_saved;
};

} // namespace kita
