#pragma once

// A step that may hang for good (the GUI thread waiting on another thread that waits on
// it): when the step has not ended long after it should have, the test fails by the
// step's name and the test program ends, instead of hanging the run. The time only
// bounds a hang; nothing is asserted about it.

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

namespace kita::test {

class Watchdog
{
public:
    explicit Watchdog(std::string step, std::chrono::seconds limit = std::chrono::seconds(60))
        : m_step(std::move(step)), m_thread([this, limit] {
              std::unique_lock lock(m_mutex);
              if (m_ended.wait_for(lock, limit, [this] { return m_over; }))
                  return;
              std::fprintf(stderr, "FAILED: %s did not end, it hangs\n", m_step.c_str());
              std::fflush(stderr);
              std::_Exit(3);
          })
    {
    }
    ~Watchdog()
    {
        {
            std::lock_guard lock(m_mutex);
            m_over = true;
        }
        m_ended.notify_all();
        m_thread.join();
    }
    Watchdog(const Watchdog &) = delete;
    Watchdog &operator=(const Watchdog &) = delete;

private:
    std::string m_step;
    std::mutex m_mutex;
    std::condition_variable m_ended;
    bool m_over = false;
    std::thread m_thread;
};

} // namespace kita::test
