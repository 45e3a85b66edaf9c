// The hmd-FBASC export of the shared fee run on either store: the booking file against a
// golden file written from the record layout, voucher numbers counted per year, the
// direct-debit booking of a voucher that ends in a credit on the paying-out side.

#include "data/mandef.h"
#include "exports/tests/feerunfixture.h"

#include <gtest/gtest.h>

namespace kita::test {
namespace {

class HmdExportOfTheRun : public FeeRunFixture
{
protected:
    // The voucher counter is kept with the client definitions: on the server, in its table.
    QStringList serverTables() const override
    {
        QStringList t = FeeRunFixture::serverTables();
        if (isServerTable(QStringLiteral("sysmpr")))
            t << QStringLiteral("sysmpr");
        return t;
    }
    void SetUp() override
    {
        FeeRunFixture::SetUp();
        if (stopped() || HasFatalFailure())
            return;
        for (const auto &[nr, kst] : {std::pair{BillingFixture::kBase, "4000/10"},
                                      {BillingFixture::kMeals, "4010"},
                                      {BillingFixture::kRefund, "4090"}})
            update("beitrart", QStringLiteral("SET kostenst = ? WHERE bartnr = ?"),
                   {Value(QString::fromLatin1(kst)), Value(nr)});
        // A four-character accounting id and the direct-debit account as third parameter.
        clientField("extmanid", Value(QStringLiteral("0815")));
        clientField("extmanpar", Value(QStringLiteral("4711;KST9;1200")));
        setting("JABeitraegeAusgeben", Value(QStringLiteral("1")));
        // The external second payer keeps the debtor number of its address.
        setting("ExtBZFadJeAdress", Value(QStringLiteral("1")));
        if (!tablePresent(QStringLiteral("sysmpr"))) {
            ASSERT_TRUE(Catalogue::createTable(db(), *Catalogue::instance().table(QStringLiteral("sysmpr")),
                                               QStringLiteral("sys")));
        }
        ASSERT_TRUE(setManDef(QStringLiteral("FIBU-BELNR-LFD2025"), QStringLiteral("DEF"),
                              QStringLiteral("100"), true));
    }
};

TEST_P(HmdExportOfTheRun, TheRunIsWrittenAsTheGoldenFileShows)
{
    std::unique_ptr<bobeitragsexport> e = exportRun(QStringLiteral("HMD"));
    ASSERT_TRUE(e);
    ASSERT_TRUE(exported) << prompter.messages().join(u';').toStdString();
    const QString name = QStringLiteral("Velnar-0815-250320-140509.hia");
    EXPECT_EQ(writtenFiles(), QStringList{name});
    expectGolden(QStringLiteral("hmd_run_Velnar-0815.hia"), name);
    EXPECT_EQ(e->nexportcount, 32);
    EXPECT_EQ(GetManDef(QStringLiteral("FIBU-BELNR-LFD2025"), QStringLiteral("DEF"), true),
              QStringLiteral("112"));
}

INSTANTIATE_TEST_SUITE_P(Stores, HmdExportOfTheRun, ::testing::Values(Backend::Sqlite, Backend::MariaDb),
                         backendName);

} // namespace
} // namespace kita::test
