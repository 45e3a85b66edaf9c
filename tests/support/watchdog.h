#pragma once

// A step that may hang for good (the GUI thread waiting on another thread that waits on
// it): when the step has not ended long after it should have, it fails by the step's name.
// A rescue, where given, gets one chance to free the step (it runs on the watchdog's
// thread and must only post work to the step's own thread); a step that still does not
// end ends the test program, instead of hanging the run. The time only bounds a hang;
// nothing is asserted about it.

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace kita::test {

class Watchdog
{
public:
    using Rescue = std::function<void()>;

    explicit Watchdog(std::string step, std::chrono::seconds limit = std::chrono::seconds(60),
                      Rescue rescue = {})
        : m_step(std::move(step)), m_thread([this, limit, rescue = std::move(rescue)] {
              std::unique_lock lock(m_mutex);
              const auto over = [this] { return m_over; };
              if (m_ended.wait_for(lock, limit, over))
                  return;
              std::fprintf(stderr, "FAILED: %s did not end within %lld s, it hangs\n", m_step.c_str(),
                           static_cast<long long>(limit.count()));
              std::fflush(stderr);
              if (rescue) {
                  rescue();
                  if (m_ended.wait_for(lock, std::min(limit, std::chrono::seconds(60)), over))
                      return;
                  std::fprintf(stderr, "FAILED: %s still hangs after its rescue\n", m_step.c_str());
                  std::fflush(stderr);
              }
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
    // Last: it starts once the members it waits on are made.
    std::thread m_thread;
};

} // namespace kita::test
