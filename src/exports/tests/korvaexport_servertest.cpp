// The KORVA export of the shared fee run on either store: the transfer file against a
// golden file written from the record layout, with the second payer's debtor number taken
// from its address and the youth office's sum after the vouchers.

#include "exports/tests/feerunfixture.h"
#include "support/initestaccess.h"

#include <gtest/gtest.h>

namespace kita::test {
namespace {

class KorvaExportOfTheRun : public FeeRunFixture
{
protected:
    void SetUp() override
    {
        FeeRunFixture::SetUp();
        if (stopped() || HasFatalFailure())
            return;
        // Kinds of assessment with the facility number ("KST9" gives 09) and a meal fee type.
        for (const auto &[nr, kst] : {std::pair{BillingFixture::kBase, "$$10"},
                                      {BillingFixture::kMeals, "E$$2"},
                                      {BillingFixture::kRefund, "1900"}})
            update("beitrart", QStringLiteral("SET kostenst = ? WHERE bartnr = ?"),
                   {Value(QString::fromLatin1(kst)), Value(nr)});
        setting("Dateinummer", Value(qint64(7)));
        setting("ExportBankverbindung", Value(QStringLiteral("1")));
        setting("JABeitraegeAusgeben", Value(QStringLiteral("1")));
        setting("SetFADOfBZ", Value(QStringLiteral("1")));
        setting("BuchungstextformatEssen", Value(QStringLiteral("Essen [KN] [BP]")));
        setting("Kassenzeichen", Value(QStringLiteral("K[FAD][JMM]")));
    }
};

TEST_P(KorvaExportOfTheRun, TheRunIsWrittenAsTheGoldenFileShows)
{
    std::unique_ptr<bobeitragsexport> e = exportRun(QStringLiteral("KORVA"));
    ASSERT_TRUE(e);
    ASSERT_TRUE(exported) << prompter.messages().join(u';').toStdString();
    EXPECT_EQ(writtenFiles(), QStringList{QStringLiteral("DIDI007")});
    expectGolden(QStringLiteral("korva_run_DIDI007"), QStringLiteral("DIDI007"));
    EXPECT_EQ(e->nexportcount, 27);
    for (const QByteArray &l : file(QStringLiteral("DIDI007")).split('\n').mid(1)) {
        if (!l.isEmpty()) {
            EXPECT_EQ(l.count('|'), 82) << l.constData();
        }
    }
}

TEST_P(KorvaExportOfTheRun, AFileThatCannotTakeItsNameFailsTheRunAndUsesNoNumber)
{
    ASSERT_TRUE(QDir(outDir()).mkpath(QStringLiteral("DIDI007/inhalt")));
    exportRun(QStringLiteral("KORVA"));
    EXPECT_FALSE(exported);
    EXPECT_EQ(writtenFiles(), QStringList());
    EXPECT_TRUE(prompter.messages().join(u'\n').contains(QStringLiteral("kann nicht erzeugt werden!")));
    EXPECT_EQ(
        iniGet(appContext().ini(IniScope::Group), QStringLiteral("Beitrag"), QStringLiteral("Dateinummer")),
        QStringLiteral("7"));
}

INSTANTIATE_TEST_SUITE_P(Stores, KorvaExportOfTheRun, ::testing::Values(Backend::Sqlite, Backend::MariaDb),
                         backendName);

} // namespace
} // namespace kita::test
