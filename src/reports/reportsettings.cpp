#include "reports/reportsettings.h"

#include "util/appcontext.h"

namespace kita {

using St = SettingStore;

const ReportSettingDefs &reportSettingDefs()
{
    // clang-format off
    const QString drk = "Drucken";
    static const ReportSettingDefs defs{
        setting("chbLLCloseJob", St::System, drk, "LLCloseJob", "Druckauftrag nach jedem Druck schließen",
                SettingType::Switch, true),
    };
    // clang-format on
    return defs;
}

bool reportFlag(const SettingDef &d)
{
    // The rows of this table are all the system's.
    return appContext().ini(IniScope::System).getbool(d.section, d.key, d.defaultValue().toBool());
}

} // namespace kita
