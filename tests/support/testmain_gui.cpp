#include "failondatafault.h"
#include "privateruntime.h"

#include <QApplication>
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
    return RUN_ALL_TESTS();
}
