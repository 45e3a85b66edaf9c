#include "failondatafault.h"
#include "modalwaits.h"
#include "privateruntime.h"
#include "testguard.h"

#include <QApplication>
#include <QMetaObject>
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir runtime;
    kita::test::usePrivateRuntimeFolder(runtime);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    kita::test::installDataFaultHandler();
    // A hung test is mostly a modal window nothing closes: closed on the test's thread, the
    // test fails by its name and the program goes on with the next one. A wait armed in a
    // test ends with it, so that it never acts on a window of the next test.
    kita::test::installTestGuard(
        [](const std::string &test) {
            QMetaObject::invokeMethod(
                qApp,
                [test] {
                    const std::string closed = kita::test::closeModalWindows();
                    ADD_FAILURE() << test << " hung; closed: " << (closed.empty() ? "no window" : closed);
                },
                Qt::QueuedConnection);
        },
        [] { kita::test::endModalStep(); });
    return RUN_ALL_TESTS();
}
