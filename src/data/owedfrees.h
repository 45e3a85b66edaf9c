#pragma once

namespace kita {

// Once a link to the store is back: the frees of locks this program owes (xlock::free met a
// lost link) are made from the event loop, after the statement that opened the link has
// returned and outside any transaction, so that the other workstations do not wait for this
// program's next lock call.
void freeOwedLater();

} // namespace kita
