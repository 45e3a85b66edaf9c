// The tests' look for the main window of the program they start: it acts on the window of
// the run it was armed for, and ends with a run whose start fails, so that it never acts
// in a later run with what it holds of its caller (a test's locals long gone).

#include "app/xapplication.h"
#include "support/atmainwindow.h"

#include <QMainWindow>
#include <QTest>
#include <gtest/gtest.h>

namespace kita {
namespace {

using namespace kita::test;

TEST(MainWindowLook, ActsOnTheWindowOfItsRunAndEndsWithARunThatFailedToStart)
{
    for (const bool failedStart : {false, true}) {
        SCOPED_TRACE(failedStart ? "after a failed start" : "in its run");
        bool acted = false;
        atTheMainWindow([&] { acted = true; });
        // A start that cannot reach its folder ends at once, before any window.
        if (failedStart) {
            EXPECT_EQ(doKvqApp(QStringLiteral("/nonexistent/kita-installation"), {}, true, QString(),
                               QString(), QString()),
                      2);
        }
        QMainWindow later;
        later.show();
        for (int i = 0; i < 10 && !acted; ++i)
            QTest::qWait(20);
        EXPECT_EQ(acted, !failedStart);
    }
}

} // namespace
} // namespace kita
