// The billing run takes the entries of the fee store through their rows: the cost centre,
// the switches and the bank check, in the section of the client's fee procedure.

#include "app/optiondefs.h"
#include "data/clientschema.h"
#include "fees/calcbbelege.h"
#include "fees/feesettings.h"
#include "support/clientfixture.h"
#include "support/initestaccess.h"
#include "support/scopedprocedure.h"
#include "support/tempdir.h"
#include "support/testprogram.h"

#include <gtest/gtest.h>

namespace kita::test {
namespace {

class FeeSettings : public ClientFixture
{
protected:
    FeeSettings() : ClientFixture(ClientSetup().client(QStringLiteral("T1"), 5).clientTables()) {}
    void SetUp() override
    {
        ClientFixture::SetUp();
        ASSERT_TRUE(registerClientSchema());
    }
};

TEST_F(FeeSettings, TheBillingRunReadsTheRowsOfTheFeeSection)
{
    // The procedure's row as its exporter registers it: bank details on while not stored.
    FeeProcedureTraits hhhkr;
    hhhkr.key = QStringLiteral("HHHKR");
    hhhkr.switchesOn = {&OptionDefs::bankverbindung};
    const ScopedProcedure row(hhhkr);
    const struct
    {
        const char *procedure;
        const char *bank; // stored ExportBankverbindung, nullptr: never stored
        bool check;
    } cases[] = {
        {"SEPA", "1", true},
        {"SEPA", "0", false},
        {"SEPA", nullptr, false},
        // TDS checks the bank data whatever is stored.
        {"TDS", "0", true},
        // HHHKR takes a key never stored as on, as its row says and its exporter does.
        {"HHHKR", nullptr, true},
        {"HHHKR", "0", false},
    };
    for (const auto &c : cases) {
        TempDir dir;
        ctx.setOption(QStringLiteral("beitragsverfahren"), Value(QString::fromLatin1(c.procedure)));
        ctx.setOption(QStringLiteral("beitragsinisect"), Value(QStringLiteral("BeitragKOMMUNE")));
        TestProgram app;
        app.groupini.cinifilename = dir.path() + QStringLiteral("/gruppe.ini");
        const FeeSectionStores fee(app.groupini, QStringLiteral("BeitragKOMMUNE"));
        ASSERT_TRUE(storeSetting(optionDefs().kostenstelle, Value(QStringLiteral("4711/JA")), fee));
        ASSERT_TRUE(storeSetting(optionDefs().jabeitraege, Value(true), fee));
        ASSERT_TRUE(storeSetting(exportSettingDefs().testdebitorennrinreferenz, Value(qint64(3)), fee));
        ASSERT_TRUE(storeSetting(exportSettingDefs().setexternpositionasbezahlt, Value(true), fee));
        if (c.bank) {
            ASSERT_TRUE(iniSet(app.groupini, QStringLiteral("BeitragKOMMUNE"),
                               QStringLiteral("ExportBankverbindung"), Value(QString::fromLatin1(c.bank))));
        }
        bocalcbbelege run;
        const std::string what = std::string(c.procedure) + " " + (c.bank ? c.bank : "-");
        EXPECT_EQ(run.cjakst, QStringLiteral("4711/JA")) << what;
        EXPECT_TRUE(run.ljaausgeben) << what;
        EXPECT_EQ(run.ntestdebitorennrinreferenz, 3) << what;
        EXPECT_TRUE(run.lsetexternpositionasbezahlt) << what;
        EXPECT_EQ(run.lexportbankverbindung, c.check) << what;
    }
}

} // namespace
} // namespace kita::test
