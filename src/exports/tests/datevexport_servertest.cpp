// The DATEV export of the exporters' shared fee run on either store: the booking batch,
// the external payers' batch, the debtor file and the mandate file against golden files
// written from the field lists; a refused debtor number fails the run without a file.

#include "data/mandef.h"
#include "exports/datevexport.h"
#include "exports/tests/feerunfixture.h"

#include <functional>
#include <gtest/gtest.h>

namespace kita::test {
namespace {

class DatevFeeRun : public FeeRunFixture
{
protected:
    // The voucher and debtor counters are client definitions.
    QStringList serverTables() const override
    {
        return FeeRunFixture::serverTables() << QStringLiteral("sysmpr");
    }
    void SetUp() override
    {
        FeeRunFixture::SetUp();
        if (stopped())
            return;
        // Consultant 1001, direct debits balanced on account 1360, client bank 3.
        clientField("extmanpar", Value(QStringLiteral("4711;KST9;1001;1360/LS9;3;")));
        setting("SeperateExternBuchungen", Value(QStringLiteral("1")));
        setting("ExportDateiMandate", Value(QStringLiteral("1")));
        setting("JABeitraegeAusgeben", Value(QStringLiteral("1")));
    }
};

TEST_P(DatevFeeRun, TheMonthGoesOutAsTheFieldListsGiveIt)
{
    if (stopped())
        return;
    auto e = exportRun(QStringLiteral("DATEV"));
    ASSERT_TRUE(e);
    EXPECT_TRUE(exported) << prompter.messages().join(u';').toStdString();
    EXPECT_EQ(writtenFiles(), QStringList({QStringLiteral("EXTF_Buchungen_20250320140509.csv"),
                                           QStringLiteral("EXTF_Buchungen_Ext_20250320140509.csv"),
                                           QStringLiteral("EXTF_Debitoren_20250320140509.csv"),
                                           QStringLiteral("EXTF_Mandate_20250320140509.csv")}));
    expectGolden(QStringLiteral("datev_feerun_buchungen.csv"),
                 QStringLiteral("EXTF_Buchungen_20250320140509.csv"));
    expectGolden(QStringLiteral("datev_feerun_buchungen_ext.csv"),
                 QStringLiteral("EXTF_Buchungen_Ext_20250320140509.csv"));
    expectGolden(QStringLiteral("datev_feerun_debitoren.csv"),
                 QStringLiteral("EXTF_Debitoren_20250320140509.csv"));
    expectGolden(QStringLiteral("datev_feerun_mandate.csv"),
                 QStringLiteral("EXTF_Mandate_20250320140509.csv"));
    // 32 bookings, 3 of them external; 13 debtors, 4 mandates.
    EXPECT_EQ(e->nexportcount, 32);
    EXPECT_EQ(e->ndebitorencount, 13);
    auto *d = dynamic_cast<bobedatev *>(e.get());
    ASSERT_TRUE(d);
    EXPECT_EQ(d->nmandatecount, 4);
    // The running voucher number advanced by the twelve vouchers.
    EXPECT_EQ(GetManDef(QStringLiteral("FIBU-BELNR-LFD"), QStringLiteral("DEF"), true), QStringLiteral("12"));
}

TEST_P(DatevFeeRun, AFailedExportLeavesNoFileAndDrawsNoNumber)
{
    if (stopped())
        return;
    const auto def = [](const char *key, const char *text) {
        ASSERT_TRUE(
            setManDef(QString::fromLatin1(key), QStringLiteral("DEF"), QString::fromLatin1(text), true));
    };
    const struct
    {
        const char *what;
        std::function<void()> arrange;
    } cases[] = {
        {"a debtor number range used up",
         [&] {
             def("FIBU-DEBNR-VONBIS", "1;100");
             def("FIBU-DEBNR-LFD", "101");
         }},
        {"a debtor file that cannot be placed",
         [this] { ASSERT_TRUE(QDir(outDir()).mkdir(QStringLiteral("EXTF_Debitoren_20250320140509.csv"))); }},
    };
    for (const auto &c : cases) {
        c.arrange();
        exportRun(QStringLiteral("DATEV"));
        EXPECT_FALSE(exported) << c.what;
        EXPECT_EQ(writtenFiles(), QStringList()) << c.what;
        EXPECT_EQ(GetManDef(QStringLiteral("FIBU-BELNR-LFD"), QStringLiteral("DEF"), true), QString())
            << c.what;
        def("FIBU-DEBNR-VONBIS", "");
        def("FIBU-DEBNR-LFD", "");
    }
}

INSTANTIATE_TEST_SUITE_P(Stores, DatevFeeRun, ::testing::Values(Backend::Sqlite, Backend::MariaDb),
                         backendName);

} // namespace
} // namespace kita::test
