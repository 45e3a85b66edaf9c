#include "ui/forms/formentrysettings.h"

namespace kita {

const FormEntrySettingDefs &formEntrySettingDefs()
{
    using St = SettingStore;
    using Ty = SettingType;
    // clang-format off
    static const FormEntrySettingDefs defs{
        .formentry = setting("txtFormEntry", St::User, "WindowSize", "", "Angabe eines Fensters", Ty::Text, "").runtimeNamed(),
        .inicheck = setting("chkIni", St::User, "Allgemein", "", "Schalter der Maske", Ty::Switch, false).runtimeNamed(),
        .inifile = setting("txtIniFile", St::User, "Allgemein", "", "Datei der Maske", Ty::Text, "").runtimeNamed(),
    };
    // clang-format on
    return defs;
}

namespace {

// Every row, in the order of the table; the check below fails to compile when one is left out or
// named twice.
constexpr SettingDef FormEntrySettingDefs::*kRows[] = {
    &FormEntrySettingDefs::formentry, &FormEntrySettingDefs::inicheck, &FormEntrySettingDefs::inifile};
static_assert(everyMemberOnce(kRows), "kRows does not name every member of FormEntrySettingDefs once");

[[maybe_unused]] const bool kJoined =
    joinSettingTables(QStringLiteral("FormEntrySettingDefs"), [] { return formEntrySettingDefs().all(); });

} // namespace

QList<const SettingDef *> FormEntrySettingDefs::all() const
{
    return settingRows(*this, kRows);
}

} // namespace kita
