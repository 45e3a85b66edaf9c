#include "admin/clientsettingdefs.h"

#include "app/xprofile.h"
#include "data/mandef.h"
#include "fees/feesettings.h"

namespace kita {

const ClientSettingDefs &clientSettingDefs()
{
    using St = SettingStore;
    using Ty = SettingType;
    const QString def = QStringLiteral("DEF");
    // The fee switches that the dialog reads are rows of the fee store's table.
    const ExportSettingDefs &fee = exportSettingDefs();
    // clang-format off
    static const ClientSettingDefs d{
        .wlprioritaeten = setting("txtPrio", St::Client, def, "WLPRIORITAETEN", "Wartelistenprioritäten", Ty::Text, ""),
        .exportpfad = setting("txtExportPfad", St::Client, def, "BV-EXPORT-PFAD", "Export in Ordner", Ty::Text, ""),
        .pknrfirst = fee.pknrfirst, .pknrlast = fee.pknrlast, .pknrnext = fee.pknrnext,
        .debitorennrzusatz = fee.debitorennrzusatz, .debitorennrstellen = fee.debitorennrstellen,
        .debitornummernglobal = fee.debitornummernglobal, .belegnrjemandant = fee.belegnrjemandant,
        .belegnrprojahr = fee.belegnrprojahr,
    };
    // clang-format on
    return d;
}

namespace {

// The rows of this table, and those that are copies of the fee store's table's rows and so are
// walked there; the check below fails to compile when a member is in neither list or in one twice.
constexpr SettingDef ClientSettingDefs::*kRows[] = {
    &ClientSettingDefs::wlprioritaeten, &ClientSettingDefs::exportpfad, &ClientSettingDefs::pknrfirst,
    &ClientSettingDefs::pknrlast, &ClientSettingDefs::pknrnext};
constexpr SettingDef ClientSettingDefs::*kFeeRows[] = {
    &ClientSettingDefs::debitorennrzusatz, &ClientSettingDefs::debitorennrstellen,
    &ClientSettingDefs::debitornummernglobal, &ClientSettingDefs::belegnrjemandant,
    &ClientSettingDefs::belegnrprojahr};

constexpr bool inNeitherTwice()
{
    for (SettingDef ClientSettingDefs::*r : kRows)
        for (SettingDef ClientSettingDefs::*f : kFeeRows)
            if (r == f)
                return false;
    return distinctMembers(kRows) && distinctMembers(kFeeRows);
}
static_assert((std::size(kRows) + std::size(kFeeRows)) * sizeof(SettingDef) == sizeof(ClientSettingDefs) &&
                  inNeitherTwice(),
              "kRows and kFeeRows do not name every member of ClientSettingDefs once");

[[maybe_unused]] const bool kJoined =
    joinSettingTables(QStringLiteral("ClientSettingDefs"), [] { return clientSettingDefs().all(); });

} // namespace

QList<const SettingDef *> ClientSettingDefs::all() const
{
    return settingRows(*this, kRows);
}

QString ClientDefStores::text(const SettingDef &d) const
{
    if (d.store != SettingStore::Client)
        return SettingStores::text(d);
    return GetManDef(keyOf(d), sectionOf(d), true, m_mannr);
}

bool ClientDefStores::write(const SettingDef &d, const Value &v) const
{
    if (d.store != SettingStore::Client)
        return SettingStores::write(d, v);
    return setManDef(keyOf(d), sectionOf(d), xprofile::setvalue(v), true, m_mannr);
}

} // namespace kita
