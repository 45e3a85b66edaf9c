// SIGTERM while an earlier one is still being handled ends the process at once with a
// notice; once a run has ended (a form refused to close), a request asks again.

#include "program/forms/termination.h"

#include <csignal>
#include <cstdlib>
#include <gtest/gtest.h>

namespace {

TEST(TerminationDeathTest, ASecondRequestDuringTheShutdownEndsTheProcess)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            kita::closeOnTerminate();
            std::raise(SIGTERM); // the loop would close the forms; it has not run yet
            std::raise(SIGTERM);
            std::exit(3);
        },
        ::testing::ExitedWithCode(0), "Velnar-DIDI wird beendet!");
}

TEST(TerminationDeathTest, AfterTheRunEndedARequestAsksAgainInsteadOfEndingTheProcess)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            kita::closeOnTerminate();
            std::raise(SIGTERM);
            kita::terminationEnded();
            std::raise(SIGTERM);
            std::exit(3);
        },
        ::testing::ExitedWithCode(3), "");
}

} // namespace
