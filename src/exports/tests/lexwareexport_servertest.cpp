// The Lexware export of the exporters' fee run on either store: both files against golden
// files written from the record layouts.

#include "exports/tests/feerunfixture.h"

#include <gtest/gtest.h>

namespace kita::test {
namespace {

class LexwareExportOfTheRun : public FeeRunFixture
{
};

TEST_P(LexwareExportOfTheRun, BothFilesEqualTheGoldenFiles)
{
    setting("JABeitraegeAusgeben", Value(QStringLiteral("1")));
    auto e = exportRun(QStringLiteral("LEXWARE"));
    ASSERT_TRUE(e);
    EXPECT_TRUE(exported);
    EXPECT_EQ(writtenFiles(),
              (QStringList{QStringLiteral("DIDI-BUC-12.txt"), QStringLiteral("DIDI-DEB-12.txt")}));
    EXPECT_EQ(e->nexportcount, 32);
    EXPECT_EQ(e->ndebitorencount, 13);
    expectGolden(QStringLiteral("lexware_run_buchungen.txt"), QStringLiteral("DIDI-BUC-12.txt"));
    expectGolden(QStringLiteral("lexware_run_debitoren.txt"), QStringLiteral("DIDI-DEB-12.txt"));
}

INSTANTIATE_TEST_SUITE_P(Stores, LexwareExportOfTheRun, ::testing::Values(Backend::Sqlite, Backend::MariaDb),
                         backendName);

} // namespace
} // namespace kita::test
