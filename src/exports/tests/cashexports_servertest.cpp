// The cash exporters on the shared fee run of March 2025, on either store: their files
// against golden files written from the formats' field lists and the run's documented
// vouchers, record by record.

#include "exports/tests/feerunfixture.h"

#include <gtest/gtest.h>

namespace kita::test {
namespace {

class CashExportOfTheRun : public FeeRunFixture
{
protected:
    void SetUp() override
    {
        FeeRunFixture::SetUp();
        if (stopped())
            return;
        // The cash systems know every payer by PK and object number: the child's number is
        // the object number here, and the external second payer has its numbers too.
        update("bbeleg", QStringLiteral("SET bzobjnr = kindnr"));
        update("bbeleg",
               QStringLiteral("SET abzfadnr = 7099, abzobjnr = 1 WHERE kindnr = 12 AND abznr = 99"));
        setting("JABeitraegeAusgeben", Value(true));
        setting("JAKostenstelle", Value(QStringLiteral("300")));
    }
};

TEST_P(CashExportOfTheRun, HkrGivesOneRecordPerVoucherAndPayerAndOnePerYouthOffice)
{
    if (stopped())
        return;
    clientField("extmanpar", Value(QStringLiteral("000012;000034;000056")));
    std::unique_ptr<bobeitragsexport> e = exportRun(QStringLiteral("HKR"));
    ASSERT_TRUE(exported) << prompter.messages().join(u'\n').toStdString();
    // Eleven first payers (child 4's month is zero), the second payer, the youth office.
    EXPECT_EQ(e->nexportcount, 13);
    EXPECT_EQ(writtenFiles(), QStringList{QStringLiteral("STKIA001")});
    expectGolden(QStringLiteral("hkr_run.txt"), QStringLiteral("STKIA001"));
    const QList<QByteArray> records = file(QStringLiteral("STKIA001")).split('\n');
    ASSERT_EQ(records.size(), 15);
    EXPECT_EQ(records.at(0).size(), 101);
    for (int i = 1; i < 14; ++i)
        EXPECT_EQ(records.at(i).size(), 77) << "record " << i + 1; // with the CR
}

TEST_P(CashExportOfTheRun, AbDataGivesOneLinePerVoucherAndPayer)
{
    if (stopped())
        return;
    clientField("extmanpar", Value(QStringLiteral("0120;07")));
    std::unique_ptr<bobeitragsexport> e = exportRun(QStringLiteral("ABDATA"));
    ASSERT_TRUE(exported) << prompter.messages().join(u'\n').toStdString();
    EXPECT_EQ(e->nexportcount, 13);
    EXPECT_EQ(writtenFiles(), QStringList{QStringLiteral("SSSOLL-0325-0120.DAT")});
    expectGolden(QStringLiteral("abdata_run.txt"), QStringLiteral("SSSOLL-0325-0120.DAT"));
}

TEST_P(CashExportOfTheRun, CipkomGivesOneLinePerPositionAndPayer)
{
    if (stopped())
        return;
    std::unique_ptr<bobeitragsexport> e = exportRun(QStringLiteral("CIPKOM"));
    ASSERT_TRUE(exported) << prompter.messages().join(u'\n').toStdString();
    EXPECT_EQ(e->nexportcount, 27);
    EXPECT_EQ(writtenFiles(), QStringList{QStringLiteral("KITACI12")});
    expectGolden(QStringLiteral("cipkom_run.txt"), QStringLiteral("KITACI12"));
}

TEST_P(CashExportOfTheRun, VlkommGivesOneFixedRecordPerPositionAndPayer)
{
    if (stopped())
        return;
    // The budget key has four characters: "KST-GB" would be cut, so the fee types book on "KST-".
    update("beitrart", QStringLiteral("SET kostenst = ?"), {Value(QStringLiteral("KST-"))});
    std::unique_ptr<bobeitragsexport> e = exportRun(QStringLiteral("VLKOMM"));
    ASSERT_TRUE(exported) << prompter.messages().join(u'\n').toStdString();
    EXPECT_EQ(e->nexportcount, 27);
    EXPECT_EQ(writtenFiles(), QStringList{QStringLiteral("DIDI001.TXT")});
    expectGolden(QStringLiteral("vlkomm_run.txt"), QStringLiteral("DIDI001.TXT"));
    const QList<QByteArray> records = file(QStringLiteral("DIDI001.TXT")).split('\n');
    for (int i = 0; i + 1 < records.size(); ++i)
        EXPECT_EQ(records.at(i).size(), 471) << "record " << i + 1; // with the CR
}

TEST_P(CashExportOfTheRun, CityWritesPersonsAndBookingsAndKeepsTheNumbersInTheAddresses)
{
    if (stopped())
        return;
    clientField("extmanpar", Value(QStringLiteral("07;07")));
    accountZero();
    std::unique_ptr<bobeitragsexport> e = exportRun(QStringLiteral("CITYNT"));
    ASSERT_TRUE(exported) << prompter.messages().join(u'\n').toStdString();
    EXPECT_EQ(e->nexportcount, 26);
    EXPECT_EQ(e->ndebitorencount, 13);
    EXPECT_EQ(writtenFiles(), (QStringList{QStringLiteral("PANDAS"), QStringLiteral("UEBSOL07")}));
    expectGolden(QStringLiteral("pandas_run.txt"), QStringLiteral("PANDAS"));
    expectGolden(QStringLiteral("uebsol_run.txt"), QStringLiteral("UEBSOL07"));
    // The payers' addresses now carry the numbers of their vouchers.
    Connection *c = tableConnection(QStringLiteral("adressen"));
    ASSERT_TRUE(c);
    EXPECT_EQ(c->selectValue(QStringLiteral("SELECT extadrnr FROM ") + tableRef(QStringLiteral("adressen")) +
                                 QStringLiteral(" WHERE adrnr = 105"),
                             {}, Value())
                  .toInt(),
              5005);
}

TEST_P(CashExportOfTheRun, VarialWritesItsFourFilesOfFixedRecords)
{
    if (stopped())
        return;
    // Varial books on accounts of digits: base fee 8400, meals 8410, refunds 8420.
    for (const auto &[nr, account] : {std::pair{BillingFixture::kBase, "8400"},
                                      {BillingFixture::kMeals, "8410"},
                                      {BillingFixture::kRefund, "8420"}})
        update("beitrart", QStringLiteral("SET kostenst = ? WHERE bartnr = ?"),
               {Value(QString::fromLatin1(account)), Value(nr)});
    std::unique_ptr<bobeitragsexport> e = exportRun(QStringLiteral("VARIAL"));
    ASSERT_TRUE(exported) << prompter.messages().join(u'\n').toStdString();
    // 25 positions of first payers, the second payer's, the youth office's two vouchers.
    EXPECT_EQ(e->nexportcount, 28);
    EXPECT_EQ(e->ndebitorencount, 13);
    EXPECT_EQ(writtenFiles(), (QStringList{QStringLiteral("XXSEQIKO.TXT"), QStringLiteral("XXSEQINP.TXT"),
                                           QStringLiteral("XXSEQIPK.TXT"), QStringLiteral("XXSEQIPZ.TXT")}));
    expectGolden(QStringLiteral("varial_run_bookings.txt"), QStringLiteral("XXSEQINP.TXT"));
    // One account and one communication record per payer and child in debtor-number order,
    // one mandate record per direct-debit payer's mandate.
    expectGolden(QStringLiteral("varial_run_persons.txt"), QStringLiteral("XXSEQIPK.TXT"));
    expectGolden(QStringLiteral("varial_run_komm.txt"), QStringLiteral("XXSEQIKO.TXT"));
    expectGolden(QStringLiteral("varial_run_mandates.txt"), QStringLiteral("XXSEQIPZ.TXT"));
    const struct
    {
        const char *name;
        int length, records;
    } files[] = {{"XXSEQINP.TXT", 629, 28},
                 {"XXSEQIPK.TXT", 331, 13},
                 {"XXSEQIKO.TXT", 1327, 13},
                 {"XXSEQIPZ.TXT", 183, 4}};
    for (const auto &f : files) {
        const QList<QByteArray> records = file(QString::fromLatin1(f.name)).split('\n');
        EXPECT_EQ(records.size() - 1, f.records) << f.name;
        for (int i = 0; i + 1 < records.size(); ++i)
            EXPECT_EQ(records.at(i).size(), f.length + 1) << f.name << " record " << i + 1;
    }
}

INSTANTIATE_TEST_SUITE_P(Stores, CashExportOfTheRun, ::testing::Values(Backend::Sqlite, Backend::MariaDb),
                         backendName);

} // namespace
} // namespace kita::test
