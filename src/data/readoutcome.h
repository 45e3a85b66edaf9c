#pragma once

// A read that must not take a failure for "nothing there" (a money run's): what it found,
// and reads whose failure their caller tells itself.

#include "data/connection.h"

#include <QString>

namespace kita {

class xbo;

// What a read found: rows, none, or nothing known, for it failed. It is looked at: a failure
// dropped unread would be taken for no rows.
enum class [[nodiscard]] ReadOutcome{Rows, None, Failed};

// Whether the object's last read() failed (the store gave no answer), as against found no
// record of the key: read() is false for both.
bool readFailed(const xbo &bo);

// While one stands, a read that fails on this thread shows nothing and writes the store's
// text to the log: the caller tells the failure once, with what it means for its run.
class ReadFailuresToldByCaller
{
public:
    ReadFailuresToldByCaller();
    ~ReadFailuresToldByCaller();
    ReadFailuresToldByCaller(const ReadFailuresToldByCaller &) = delete;
    ReadFailuresToldByCaller &operator=(const ReadFailuresToldByCaller &) = delete;
    static bool active();
};

} // namespace kita
