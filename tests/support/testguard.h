#pragma once

// Every test of a program on its own and bounded.
// - It starts with the modules' hooks and their state (the logged-in user, the region, the
//   client group) as the program had them before any test, and leaves them so.
// - It runs in a working folder of its own, made for it and removed after it: what the code
//   writes beside the program (the user's ini with window places and remembered entries, a
//   protocol) starts fresh for every test, and nothing is left in the build folder.
// - A test that has not ended within its limit fails by its name. Where windows hold it, the
//   rescue closes them on the test's own thread, so that the test ends and the run goes on;
//   where that does not end it either, the program ends with the test's name, so that the
//   run never waits for ever. The limit only bounds a hang; nothing is asserted about time.

#include "util/hookregistry.h"
#include "watchdog.h"

#include <QByteArray>
#include <QDir>
#include <QTemporaryDir>
#include <QtGlobal>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <utility>

namespace kita::test {

// The seconds one test may run before it counts as hung: KITA_TEST_LIMIT, else 300.
inline int testLimitSeconds()
{
    bool ok = false;
    const int s = qEnvironmentVariableIntValue("KITA_TEST_LIMIT", &ok);
    return ok && s > 0 ? s : 300;
}

class TestGuard : public ::testing::EmptyTestEventListener
{
public:
    // Asks the test's thread to free the hung test (posted from the guard's thread); it
    // reports there, as a failure of the test, what it closed.
    using Rescue = std::function<void(const std::string &test)>;
    // Runs on the test's thread once the test is over, before its result is final.
    using Ending = std::function<void()>;

    TestGuard(Rescue rescue, Ending ending, int limitSeconds = testLimitSeconds())
        : m_rescue(std::move(rescue)), m_ending(std::move(ending)), m_limit(limitSeconds)
    {
    }

    void OnTestStart(const ::testing::TestInfo &info) override
    {
        m_test = std::string(info.test_suite_name()) + '.' + info.name();
        m_previousFolder = QDir::currentPath();
        m_folder = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/kita-test-XXXXXX"));
        if (m_folder->isValid())
            QDir::setCurrent(m_folder->path());
        m_hooks = std::make_unique<ScopedHooks>();
        Watchdog::Rescue rescue;
        if (m_rescue)
            rescue = [this, test = m_test] { m_rescue(test); };
        m_watch = std::make_unique<Watchdog>(m_test, std::chrono::seconds(m_limit), std::move(rescue));
    }

    void OnTestEnd(const ::testing::TestInfo &) override
    {
        if (m_ending)
            m_ending();
        m_watch.reset();
        m_hooks.reset();
        QDir::setCurrent(m_previousFolder);
        m_folder.reset();
    }

private:
    Rescue m_rescue;
    Ending m_ending;
    int m_limit;
    std::string m_test;
    QString m_previousFolder;
    std::unique_ptr<QTemporaryDir> m_folder;
    std::unique_ptr<ScopedHooks> m_hooks;
    std::unique_ptr<Watchdog> m_watch;
};

// The guard for every test of the program.
inline void installTestGuard(TestGuard::Rescue rescue = {}, TestGuard::Ending ending = {})
{
    ::testing::UnitTest::GetInstance()->listeners().Append(
        new TestGuard(std::move(rescue), std::move(ending)));
}

} // namespace kita::test
