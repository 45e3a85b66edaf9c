#include "failondatafault.h"
#include "privateruntime.h"
#include "testguard.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    QTemporaryDir runtime;
    kita::test::usePrivateRuntimeFolder(runtime);
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    kita::test::installDataFaultHandler();
    // Without windows nothing can free a hung test: the program ends naming it.
    kita::test::installTestGuard();
    return RUN_ALL_TESTS();
}
