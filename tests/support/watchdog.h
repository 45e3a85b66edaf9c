#pragma once

// A step that may hang for good (the GUI thread waiting on another thread that waits on
// it): when the step has not ended long after it should have, it fails by the step's name.
// A rescue, where given, gets one chance to free the step (it runs on the watchdog's
// thread and must only post work to the step's own thread); a step that still does not
// end ends the test program, instead of hanging the run. The time only bounds a hang;
// nothing is asserted about it.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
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
              if (waitFor(limit))
                  return;
              std::fprintf(stderr, "FAILED: %s did not end within %lld s, it hangs\n", m_step.c_str(),
                           static_cast<long long>(limit.count()));
              std::fflush(stderr);
              if (rescue) {
                  rescue();
                  if (waitFor(std::min(limit, std::chrono::seconds(60))))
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
        m_over = true;
        m_thread.join();
    }
    Watchdog(const Watchdog &) = delete;
    Watchdog &operator=(const Watchdog &) = delete;

private:
    // Whether the step ended within the time, waited in short sleeps that are counted, not
    // against a clock's deadline: under a shifted clock (the dated runs' libfaketime) a
    // deadline of the steady clock lies years ahead for the kernel and never comes.
    bool waitFor(std::chrono::seconds limit)
    {
        constexpr std::chrono::milliseconds kSlice(20);
        const auto slices = std::chrono::duration_cast<std::chrono::milliseconds>(limit) / kSlice;
        for (std::int64_t i = 0; i < slices; ++i) {
            if (m_over)
                return true;
            std::this_thread::sleep_for(kSlice);
        }
        return m_over;
    }

    std::string m_step;
    std::atomic<bool> m_over = false;
    // Last: it starts once the members it waits on are made.
    std::thread m_thread;
};

} // namespace kita::test
