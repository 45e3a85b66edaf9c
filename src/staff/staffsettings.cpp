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
        .dienstplanmitzeitraum = setting("chbDienstplanMitZeitraum", St::Group, "Drucken", "DienstplanMitZeitraum", "Dienstplan mit Zeitraum drucken"),
    };
    // clang-format on
    return defs;
}

namespace {

// Every row, in the order of the table; the check below fails to compile when one is left out or
// named twice.
constexpr SettingDef StaffSettingDefs::*kRows[] = {&StaffSettingDefs::dienstplanmitzeitraum};
static_assert(everyMemberOnce(kRows), "kRows does not name every member of StaffSettingDefs once");

[[maybe_unused]] const bool kJoined =
    joinSettingTables(QStringLiteral("StaffSettingDefs"), [] { return staffSettingDefs().all(); });

} // namespace

QList<const SettingDef *> StaffSettingDefs::all() const
{
    return settingRows(*this, kRows);
}

bool staffFlag(const SettingDef &d)
{
    return IniRows(appContext().ini(scopeOf(d.store))).flag(d, d.defaultValue().toBool());
}

} // namespace kita
