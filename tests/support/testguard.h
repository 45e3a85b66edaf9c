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

#include <QByteArray>
#include <QDir>
#include <QTemporaryDir>
#include <QtGlobal>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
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
    ~TestGuard() override { stopWatch(); }

    void OnTestStart(const ::testing::TestInfo &info) override
    {
        m_test = std::string(info.test_suite_name()) + '.' + info.name();
        m_previousFolder = QDir::currentPath();
        m_folder = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/kita-test-XXXXXX"));
        if (m_folder->isValid())
            QDir::setCurrent(m_folder->path());
        m_hooks = std::make_unique<ScopedHooks>();
        startWatch();
    }

    void OnTestEnd(const ::testing::TestInfo &) override
    {
        if (m_ending)
            m_ending();
        stopWatch();
        m_hooks.reset();
        QDir::setCurrent(m_previousFolder);
        m_folder.reset();
    }

private:
    void startWatch()
    {
        {
            std::lock_guard lock(m_mutex);
            m_over = false;
        }
        m_thread = std::thread([this, test = m_test] {
            std::unique_lock lock(m_mutex);
            const auto over = [this] { return m_over; };
            if (m_ended.wait_for(lock, std::chrono::seconds(m_limit), over))
                return;
            std::fprintf(stderr, "FAILED: %s did not end within %d s, it hangs\n", test.c_str(), m_limit);
            std::fflush(stderr);
            if (m_rescue) {
                m_rescue(test);
                // The rescue had its chance: a test that still does not end ends the program.
                if (m_ended.wait_for(lock, std::chrono::seconds(std::min(m_limit, 60)), over))
                    return;
                std::fprintf(stderr, "FAILED: %s still hangs after its windows were closed\n", test.c_str());
                std::fflush(stderr);
            }
            std::_Exit(3);
        });
    }

    void stopWatch()
    {
        if (!m_thread.joinable())
            return;
        {
            std::lock_guard lock(m_mutex);
            m_over = true;
        }
        m_ended.notify_all();
        m_thread.join();
    }

    Rescue m_rescue;
    Ending m_ending;
    int m_limit;
    std::string m_test;
    QString m_previousFolder;
    std::unique_ptr<QTemporaryDir> m_folder;
    std::unique_ptr<ScopedHooks> m_hooks;
    std::mutex m_mutex;
    std::condition_variable m_ended;
    bool m_over = true;
    std::thread m_thread;
};

// The guard for every test of the program.
inline void installTestGuard(TestGuard::Rescue rescue = {}, TestGuard::Ending ending = {})
{
    ::testing::UnitTest::GetInstance()->listeners().Append(
        new TestGuard(std::move(rescue), std::move(ending)));
}

} // namespace kita::test
