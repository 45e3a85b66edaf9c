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
        setting("txtPrio", St::Client, def, "WLPRIORITAETEN", "Wartelistenprioritäten", Ty::Text, ""),
        setting("txtExportPfad", St::Client, def, "BV-EXPORT-PFAD", "Export in Ordner", Ty::Text, ""),
        fee.pknrfirst, fee.pknrlast, fee.pknrnext,
        fee.debitorennrzusatz, fee.debitorennrstellen, fee.debitornummernglobal, fee.belegnrjemandant, fee.belegnrprojahr,
    };
    // clang-format on
    return d;
}

QList<const SettingDef *> ClientSettingDefs::all() const
{
    // The fee switches are the fee store's table's.
    return {&wlprioritaeten, &exportpfad, &pknrfirst, &pknrlast, &pknrnext};
}

QString ClientDefStores::text(const SettingDef &d) const
{
    if (d.store != SettingStore::Client)
        return SettingStores::text(d);
    return GetManDef(d.key, d.section, true, m_mannr);
}

bool ClientDefStores::write(const SettingDef &d, const Value &v) const
{
    if (d.store != SettingStore::Client)
        return SettingStores::write(d, v);
    return setManDef(d.key, d.section, xprofile::setvalue(v), true, m_mannr);
}

} // namespace kita
