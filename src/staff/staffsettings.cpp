#include "staff/staffsettings.h"

#include "util/appcontext.h"

namespace kita {

namespace {

using St = SettingStore;

IniScope scopeOf(SettingStore s)
{
    switch (s) {
    case St::System:
        return IniScope::System;
    case St::Workstation:
        return IniScope::Workstation;
    case St::User:
        return IniScope::User;
    default:
        return IniScope::Group;
    }
}

} // namespace

const StaffSettingDefs &staffSettingDefs()
{
    // clang-format off
    static const StaffSettingDefs defs{
        setting("chbDienstplanMitZeitraum", St::Group, "Drucken", "DienstplanMitZeitraum", "Dienstplan mit Zeitraum drucken"),
    };
    // clang-format on
    return defs;
}

bool staffFlag(const SettingDef &d)
{
    return appContext().ini(scopeOf(d.store)).getbool(d.section, d.key, d.defaultValue().toBool());
}

} // namespace kita
