#pragma once

#include <QDateTime>
#include <QElapsedTimer>
#include <functional>
#include <memory>

namespace kita::test {

// The clock of a test's story: it starts at the story's moment and runs on as the test does,
// so that two stamps taken a second apart still differ, whatever the machine's date is.
inline std::function<QDateTime()> storyClock(const QDateTime &start)
{
    auto running = std::make_shared<QElapsedTimer>();
    running->start();
    return [start, running] { return start.addMSecs(running->elapsed()); };
}

} // namespace kita::test
