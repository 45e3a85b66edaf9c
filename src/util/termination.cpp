/*
 * Holds one process-wide atomic flag, false at first, that threads can share.
 */
#include "util/termination.h"

#include <atomic>

namespace kita {

namespace {
std::atomic<bool> g_terminating{false};
} // namespace

void requestTermination(bool on)
{
    g_terminating = on;
}

bool terminationRequested()
{
    return g_terminating;
}

} // namespace kita
