// The export switches a procedure has on while the fee store holds none: its exporter takes
// them from the procedure's row, the one the options dialog reads, so a changed row changes
// what the exporter does.

#include "app/feeprocedures.h"
#include "app/optiondefs.h"
#include "exports/cipkomexport.h"
#include "exports/exportsinstall.h"
#include "exports/hhhkrexport.h"
#include "exports/sappscdexport.h"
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

// SAP-PSCD gives the row of its facts itself: registered by its one line, it is offered in its
// place among the others with its debtor masks, switches and client page, and its key makes
// its exporter.
TEST_F(ProcedureSwitches, AnExporterThatGivesItsOwnRowIsOfferedInItsPlaceWithItsFacts)
{
    QStringList keys;
    for (const FeeProcedureTraits &t : procedureTraitsList())
        keys << t.key;
    const qsizetype at = keys.indexOf(QStringLiteral("SAPPSCD"));
    ASSERT_GT(at, 0) << keys.join(u' ').toStdString();
    EXPECT_EQ(keys.mid(at - 1, 3),
              QStringList({QStringLiteral("SAGE"), QStringLiteral("SAPPSCD"), QStringLiteral("SIMBA")}));
    const FeeProcedureTraits &row = procedureTraits(QStringLiteral("sappscd "));
    EXPECT_EQ(row.caption, QStringLiteral("SAP-PSCD"));
    ASSERT_TRUE(row.debtor && row.addressDebtor);
    EXPECT_EQ(row.debtor->mask + u'|' + row.debtor->label, QStringLiteral("99999999999999|VG-Nr"));
    EXPECT_EQ(row.addressDebtor->label + u'|' + row.addressDebtor->objectLabel,
              QStringLiteral("Geschäftsp.-Nr|Vertrags-Nr."));
    EXPECT_EQ(row.switches,
              QStringList({QStringLiteral("chbJABeitraegeAusgeben"), QStringLiteral("txtKostenstelle")}));
    ASSERT_TRUE(row.page);
    EXPECT_EQ(row.page->name, QStringLiteral("SAP-PSCD"));
    EXPECT_EQ(row.page->boxes.size(), 2);
    EXPECT_TRUE(dynamic_cast<bobesappscd *>(
        createBeitragsExport(beitragsExportClass(QStringLiteral("SAPPSCD"))).get()));
}

} // namespace
} // namespace kita::test
