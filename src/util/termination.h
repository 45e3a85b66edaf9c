#pragma once

namespace kita {

// The program was told to end (SIGTERM: a logout, a shutdown): the start sequence
// takes no further step, and the main loop ends even when a form will not close.
void requestTermination(bool on = true);
bool terminationRequested();

} // namespace kita
