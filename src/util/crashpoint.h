#pragma once

namespace kita {

// Fault injection for the tests of crash safety: when the environment variable
// KITA_CRASH_AT names this step, the process ends at once, as a power cut there
// would (no destructors, no flushing). Does nothing otherwise.
void crashpoint(const char *step);

} // namespace kita
