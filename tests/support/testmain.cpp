#include "failondatafault.h"
#include "privateruntime.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    QTemporaryDir runtime;
    kita::test::usePrivateRuntimeFolder(runtime);
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    kita::test::installDataFaultHandler();
    return RUN_ALL_TESTS();
}
