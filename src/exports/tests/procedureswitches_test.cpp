// The export switches a procedure has on while the fee store holds none: its exporter takes
// them from the procedure's row, the one the options dialog reads, so a changed row changes
// what the exporter does.

#include "app/feeprocedures.h"
#include "app/optiondefs.h"
#include "exports/cipkomexport.h"
#include "exports/exportsinstall.h"
#include "exports/hhhkrexport.h"
#include "fees/tests/literalrunfixture.h"

namespace kita::test {
namespace {

// A procedure's row replaced for as long as the object lives, then put back where it stood.
class ChangedRow
{
public:
    explicit ChangedRow(const FeeProcedureTraits &row) : m_old(procedureTraits(row.key))
    {
        registerProcedureTraits(row);
    }
    ~ChangedRow() { registerProcedureTraits(m_old); }
    ChangedRow(const ChangedRow &) = delete;
    ChangedRow &operator=(const ChangedRow &) = delete;

private:
    FeeProcedureTraits m_old;
};

class ProcedureSwitches : public LiteralRunFixture
{
protected:
    void SetUp() override
    {
        LiteralRunFixture::SetUp();
        installExports();
    }
};

TEST_F(ProcedureSwitches, CipkomExportsObjectsAsItsRowHasThem)
{
    EXPECT_TRUE(exporterOf<bobecipkom>()->lvalidateobjektnr);
    FeeProcedureTraits row = procedureTraits(QStringLiteral("CIPKOM"));
    row.objects = WithObjects::SwitchOff;
    const ChangedRow changed(row);
    EXPECT_FALSE(exporterOf<bobecipkom>()->lvalidateobjektnr);
    // A stored switch wins over the row.
    setting("ExportMitObjekt", Value(true));
    EXPECT_TRUE(exporterOf<bobecipkom>()->lvalidateobjektnr);
}

TEST_F(ProcedureSwitches, HhHkrTakesBankDetailsAndSingleBookingsFromItsRow)
{
    {
        const auto e = exporterOf<bobehhhkr>();
        EXPECT_TRUE(e->lexportbankverbindung);
        EXPECT_TRUE(e->ljaeinzelbuchungen);
    }
    FeeProcedureTraits row = procedureTraits(QStringLiteral("HHHKR"));
    row.switchesOn = {&OptionDefs::einzelbuchungen};
    {
        const ChangedRow changed(row);
        const auto e = exporterOf<bobehhhkr>();
        EXPECT_FALSE(e->lexportbankverbindung);
        EXPECT_TRUE(e->ljaeinzelbuchungen);
    }
    row.switchesOn = {};
    const ChangedRow changed(row);
    setting("ExportBankverbindung", Value(true));
    const auto e = exporterOf<bobehhhkr>();
    EXPECT_TRUE(e->lexportbankverbindung);
    EXPECT_FALSE(e->ljaeinzelbuchungen);
}

} // namespace
} // namespace kita::test
