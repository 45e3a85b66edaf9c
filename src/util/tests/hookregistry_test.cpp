/*
 * Tests the registry in which modules keep their hooks, using a small sample module. Creating the
 * sample's set registers it, its visit method names the slots that hookSlots then lists, and
 * destroying the set takes it out again. On this rest the checks that ScopedHooks restores hooks
 * and state, and that a set can be bound to a root object and released from it.
 */
#include "util/hookregistry.h"
#include "util/hooks.h"

#include <QHash>
#include <gtest/gtest.h>
#include <optional>

using namespace kita;

namespace {

struct Engine
{
};

// A module's hooks as every module writes them: a function, a pointer, a map and a
// state field that is not a slot.
struct SampleHooks
{
    std::function<int()> answer;
    Engine *engine = nullptr;
    QHash<QString, int> exporters;
    int level = 3;

    // Only what is passed to v becomes a slot, in this order, which the first test compares. level
    // is left out and is still saved and restored.
    template <class V> void visit(V &&v) const
    {
        v("answer", answer);
        v("engine", engine);
        v("exporters", exporters);
    }
};

std::optional<ModuleHooks<SampleHooks>> sample;

// Creates and registers the set on first use; later calls return the same hooks until TearDown
// destroys it.
SampleHooks &sampleHooks()
{
    if (!sample)
        sample.emplace(QStringLiteral("sample"));
    return sample->get();
}

QList<HookSlot> sampleSlots()
{
    QList<HookSlot> out;
    for (const HookSlot &s : hookSlots())
        if (s.module == u"sample")
            out << s;
    return out;
}

class HookRegistryTest : public ::testing::Test
{
protected:
    void TearDown() override { sample.reset(); }
    Engine engine;
};

TEST_F(HookRegistryTest, SlotsTellWhatIsInstalled)
{
    sampleHooks();
    EXPECT_EQ(sampleSlots(),
              (QList<HookSlot>{
                  {"sample", "answer", false}, {"sample", "engine", false}, {"sample", "exporters", false}}));
    sampleHooks().answer = [] { return 42; };
    sampleHooks().engine = &engine;
    sampleHooks().exporters.insert(QStringLiteral("Calc"), 1);
    sampleHooks().level = 9; // state: saved, but no slot
    for (const HookSlot &s : sampleSlots())
        EXPECT_TRUE(s.installed) << s.name.toStdString();
    EXPECT_EQ(sampleSlots().size(), 3);
}

TEST_F(HookRegistryTest, GuardRestoresEveryModuleAndResetsLaterOnes)
{
    sampleHooks().answer = [] { return 1; };
    sampleHooks().level = 5;
    // std::function objects cannot be compared with each other, so further down only whether one
    // is set is checked.
    const auto resolver = utilHooks().messageTextResolver;
    {
        ScopedHooks guard;
        sampleHooks().answer = [] { return 2; };
        sampleHooks().engine = &engine;
        sampleHooks().level = 7;
        utilHooks().messageTextResolver = [](const QString &t) { return t + u'!'; };
        EXPECT_EQ(sampleHooks().answer(), 2);
    }
    ASSERT_TRUE(sampleHooks().answer);
    EXPECT_EQ(sampleHooks().answer(), 1);
    EXPECT_EQ(sampleHooks().engine, nullptr);
    EXPECT_EQ(sampleHooks().level, 5);
    EXPECT_EQ(static_cast<bool>(utilHooks().messageTextResolver), static_cast<bool>(resolver));

    // A set that registers while the guard lives goes back to its defaults.
    sample.reset();
    {
        // No sample set exists at this point, so the guard has no earlier values to give back for
        // it.
        ScopedHooks guard;
        sampleHooks().level = 8;
        sampleHooks().engine = &engine;
    }
    EXPECT_EQ(sampleHooks().level, 3);
    EXPECT_EQ(sampleHooks().engine, nullptr);
}

TEST_F(HookRegistryTest, BoundRootHoldsTheHooksAndHandsThemBack)
{
    sampleHooks().level = 4;
    SampleHooks root;
    ModuleHooks<SampleHooks> *set = findHooks<SampleHooks>();
    ASSERT_NE(set, nullptr);
    set->bind(&root);
    EXPECT_TRUE(set->bound());
    EXPECT_EQ(root.level, 4); // what was set before the root came
    sampleHooks().engine = &engine;
    EXPECT_EQ(root.engine, &engine);
    root.answer = [] { return 7; };
    EXPECT_TRUE(sampleSlots().at(0).installed);
    {
        ScopedHooks guard;
        sampleHooks().level = 1;
    }
    EXPECT_EQ(root.level, 4);
    // Hands the current values back to the set. root is a local object, so the binding must end
    // before it does.
    set->bind(nullptr);
    root.level = 0;
    EXPECT_EQ(sampleHooks().level, 4);
    EXPECT_EQ(sampleHooks().answer(), 7);
}

} // namespace
