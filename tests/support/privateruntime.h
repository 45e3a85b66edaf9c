#pragma once

#include <QFile>
#include <QTemporaryDir>

namespace kita::test {

// Each test program gets a runtime folder of its own, so the single-instance lock of a
// program started by one test does not refuse the start in another test program that
// runs at the same time. Tests that need a particular folder still set their own.
inline void usePrivateRuntimeFolder(QTemporaryDir &dir)
{
    if (dir.isValid())
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(dir.path()));
}

} // namespace kita::test
