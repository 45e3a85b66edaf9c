// The Simba export of the exporters' fee run on either store: the file against a golden file
// written from the record layouts.

#include "exports/tests/feerunfixture.h"

#include <gtest/gtest.h>

namespace kita::test {
namespace {

class SimbaExportOfTheRun : public FeeRunFixture
{
};

TEST_P(SimbaExportOfTheRun, TheFileEqualsTheGoldenFile)
{
    setting("JABeitraegeAusgeben", Value(QStringLiteral("1")));
    auto e = exportRun(QStringLiteral("SIMBA"));
    ASSERT_TRUE(e);
    EXPECT_TRUE(exported);
    EXPECT_EQ(writtenFiles(), QStringList{QStringLiteral("DIVA_SIMBA_12_4711_1.SCS")});
    EXPECT_EQ(e->nexportcount, 28);
    EXPECT_EQ(e->ndebitorencount, 13);
    expectGolden(QStringLiteral("simba_run.scs"), QStringLiteral("DIVA_SIMBA_12_4711_1.SCS"));
}

INSTANTIATE_TEST_SUITE_P(Stores, SimbaExportOfTheRun, ::testing::Values(Backend::Sqlite, Backend::MariaDb),
                         backendName);

} // namespace
} // namespace kita::test
