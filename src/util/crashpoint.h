#pragma once

namespace kita {

// Fault injection for the tests of crash safety: when the environment variable
// KITA_CRASH_AT names this step, the process ends at once, as a power cut there
// would (no destructors, no flushing). Does nothing otherwise.
void crashpoint(const char *step);
// The same for a step that repeats (a file's writes, a run's renames): each call counts,
// and KITA_CRASH_AT names the n-th as "<step>-<n>". Counts nothing while unarmed.
void crashpointcounted(const char *step);

} // namespace kita
