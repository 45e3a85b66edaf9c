// The H&H HKR export of the shared fee run on either store: the fixed-width file against a
// golden file written from the record layout, every record 765 characters long.

#include "exports/tests/feerunfixture.h"
#include "util/options.h"

#include <gtest/gtest.h>

namespace kita::test {
namespace {

class HhHkrExportOfTheRun : public FeeRunFixture
{
protected:
    void SetUp() override
    {
        FeeRunFixture::SetUp();
        if (stopped() || HasFatalFailure())
            return;
        // Accounts of their own for external payers on the base fee.
        for (const auto &[nr, kst] : {std::pair{BillingFixture::kBase, "110/120"},
                                      {BillingFixture::kMeals, "130"},
                                      {BillingFixture::kRefund, "190"}})
            update("beitrart", QStringLiteral("SET kostenst = ? WHERE bartnr = ?"),
                   {Value(QString::fromLatin1(kst)), Value(nr)});
        setting("JABeitraegeAusgeben", Value(QStringLiteral("1")));
        opt::lsepazv.set(Value(true));
    }
};

TEST_P(HhHkrExportOfTheRun, TheRunIsWrittenAsTheGoldenFileShows)
{
    std::unique_ptr<bobeitragsexport> e = exportRun(QStringLiteral("HHHKR"));
    ASSERT_TRUE(e);
    ASSERT_TRUE(exported) << prompter.messages().join(u';').toStdString();
    const QString name = QStringLiteral("DIDI_K05_032025.OWI");
    EXPECT_EQ(writtenFiles(), QStringList{name});
    expectGolden(QStringLiteral("hhhkr_run_DIDI_K05_032025.OWI"), name);
    EXPECT_EQ(e->nexportcount, 28);
    for (const QByteArray &l : file(name).split('\n')) {
        if (!l.isEmpty()) {
            EXPECT_EQ(l.size(), 765 + 1) << l.constData();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Stores, HhHkrExportOfTheRun, ::testing::Values(Backend::Sqlite, Backend::MariaDb),
                         backendName);

} // namespace
} // namespace kita::test
