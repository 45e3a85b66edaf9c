// The Standard-ASCII export of the exporters' fee run on either store: both files against
// golden files written from the record layouts, and an export into a folder it cannot
// write, which fails and leaves no file and no voucher number used.

#include "data/mandef.h"
#include "exports/tests/feerunfixture.h"

#include <gtest/gtest.h>

namespace kita::test {
namespace {

class AsciiExportOfTheRun : public FeeRunFixture
{
protected:
    void SetUp() override
    {
        FeeRunFixture::SetUp();
        if (stopped())
            return;
        // The youth office's shares are booked too.
        setting("JABeitraegeAusgeben", Value(QStringLiteral("1")));
    }
};

TEST_P(AsciiExportOfTheRun, BothFilesEqualTheGoldenFiles)
{
    auto e = exportRun(QStringLiteral("ASCII"));
    ASSERT_TRUE(e);
    EXPECT_TRUE(exported);
    EXPECT_EQ(writtenFiles(),
              (QStringList{QStringLiteral("DIDI-BUC-12-1.txt"), QStringLiteral("DIDI-DEB-12-1.txt")}));
    EXPECT_EQ(e->nexportcount, 32);
    EXPECT_EQ(e->ndebitorencount, 13);
    expectGolden(QStringLiteral("ascii_run_buchungen.txt"), QStringLiteral("DIDI-BUC-12-1.txt"));
    expectGolden(QStringLiteral("ascii_run_debitoren.txt"), QStringLiteral("DIDI-DEB-12-1.txt"));
}

TEST_P(AsciiExportOfTheRun, AnExportIntoAFolderItCannotWriteFailsAndLeavesNothing)
{
    QFile blocker(outFile(QStringLiteral("kein-ordner")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    bocalcbbelege &run = billed();
    Connection *c = tableConnection(QStringLiteral("smandat"));
    ASSERT_TRUE(c);
    const auto mandates = [&] {
        return c->selectValue(QStringLiteral("SELECT count(*) FROM ") + tableRef(QStringLiteral("smandat")))
            .toInt();
    };
    const qint64 before = mandates();
    // The same for the other exporters to accounting systems built beside this one; Simba
    // and Diamant would store follow-up mandates for the payers whose mandates lack the
    // account.
    for (const char *key : {"ASCII", "SIMBA", "DIAMANT", "LEXWARE"}) {
        auto e = createBeitragsExport(beitragsExportClass(QString::fromLatin1(key)));
        ASSERT_TRUE(e) << key;
        e->ocalcbeitrag = &run;
        e->lexternpath = true;
        e->cpathname = outFile(QStringLiteral("kein-ordner"));
        EXPECT_FALSE(e->createexportfile()) << key;
        EXPECT_EQ(writtenFiles(), QStringList{QStringLiteral("kein-ordner")}) << key;
        EXPECT_EQ(mandates(), before) << key;
    }
    EXPECT_EQ(GetManDef(QStringLiteral("FIBU-BELNR-LFD"), QStringLiteral("DEF"), true), QString());
}

INSTANTIATE_TEST_SUITE_P(Stores, AsciiExportOfTheRun, ::testing::Values(Backend::Sqlite, Backend::MariaDb),
                         backendName);

} // namespace
} // namespace kita::test
