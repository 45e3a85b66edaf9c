// The addison export of the shared fee run on either store: the standard layout with
// balancing bookings against a golden file written from the record layout, the external
// second payer taking the debtor number of its address.

#include "exports/tests/feerunfixture.h"

#include <gtest/gtest.h>

namespace kita::test {
namespace {

class AddisonExportOfTheRun : public FeeRunFixture
{
protected:
    void SetUp() override
    {
        FeeRunFixture::SetUp();
        if (stopped() || HasFatalFailure())
            return;
        // Revenue accounts, the base fee with a cost centre of its own.
        for (const auto &[nr, kst] : {std::pair{BillingFixture::kBase, "4000/10"},
                                      {BillingFixture::kMeals, "4010"},
                                      {BillingFixture::kRefund, "4090"}})
            update("beitrart", QStringLiteral("SET kostenst = ? WHERE bartnr = ?"),
                   {Value(QString::fromLatin1(kst)), Value(nr)});
        setting("JABeitraegeAusgeben", Value(QStringLiteral("1")));
        setting("ExportUndDTA", Value(QStringLiteral("1")));
        // The balancing bookings' counter account, a number as the accounting system books it.
        clientField("extmanpar", Value(QStringLiteral("4711;1800;X")));
    }
};

TEST_P(AddisonExportOfTheRun, TheRunIsWrittenAsTheGoldenFileShows)
{
    std::unique_ptr<bobeitragsexport> e = exportRun(QStringLiteral("ADDISON"));
    ASSERT_TRUE(e);
    ASSERT_TRUE(exported) << prompter.messages().join(u';').toStdString();
    EXPECT_EQ(writtenFiles(), QStringList{QStringLiteral("diva-K05.csv")});
    expectGolden(QStringLiteral("addison_run_diva-K05.csv"), QStringLiteral("diva-K05.csv"));
    EXPECT_EQ(e->nexportcount, 43);
    EXPECT_EQ(e->ndebitorencount, 13);
}

INSTANTIATE_TEST_SUITE_P(Stores, AddisonExportOfTheRun, ::testing::Values(Backend::Sqlite, Backend::MariaDb),
                         backendName);

} // namespace
} // namespace kita::test
