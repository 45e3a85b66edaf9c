// The Diamant export of the exporters' fee run on either store: both files against golden
// files written from the record layouts, the mandate with its predecessor included.

#include "exports/tests/feerunfixture.h"

#include <gtest/gtest.h>

namespace kita::test {
namespace {

class DiamantExportOfTheRun : public FeeRunFixture
{
};

TEST_P(DiamantExportOfTheRun, BothFilesEqualTheGoldenFiles)
{
    setting("JABeitraegeAusgeben", Value(QStringLiteral("1")));
    auto e = exportRun(QStringLiteral("DIAMANT"));
    ASSERT_TRUE(e);
    EXPECT_TRUE(exported);
    EXPECT_EQ(writtenFiles(),
              (QStringList{QStringLiteral("00012CMB1.er2"), QStringLiteral("00012CMD20250320.er2")}));
    EXPECT_EQ(e->nexportcount, 44);
    EXPECT_EQ(e->ndebitorencount, 13);
    expectGolden(QStringLiteral("diamant_run_buchungen.er2"), QStringLiteral("00012CMB1.er2"));
    expectGolden(QStringLiteral("diamant_run_debitoren.er2"), QStringLiteral("00012CMD20250320.er2"));
}

INSTANTIATE_TEST_SUITE_P(Stores, DiamantExportOfTheRun, ::testing::Values(Backend::Sqlite, Backend::MariaDb),
                         backendName);

} // namespace
} // namespace kita::test
