#include "users/usersettings.h"

namespace kita {

const UserSettingDefs &userSettingDefs()
{
    using St = SettingStore;
    using Ty = SettingType;
    // clang-format off
    const QString all = "Allgemein";
    static const UserSettingDefs d{
        .defaultuser = setting("txtDefaultUser", St::Workstation, all, "DefaultUser", "Vorgegebener Benutzer", Ty::Number, 0),
        .defaultmandant = setting("txtDefaultMandant", St::Workstation, all, "DefaultMandant", "Vorgegebener Mandant", Ty::Number, 0),
        .defaultgroup = setting("txtDefaultGroup", St::Workstation, all, "DefaultGroup", "Vorgegebene Mandantengruppe", Ty::Number, 0),
        .letzterbenutzer = setting("txtLetzterBenutzer", St::Workstation, all, "LetzterBenutzer", "Zuletzt angemeldeter Benutzer", Ty::Text, ""),
        .mansort = setting("txtManSort", St::User, "Daten", "ManSort", "Sortierung der Mandanten", Ty::Text, "NAME"),
    };
    // clang-format on
    return d;
}

namespace {

// Every row, in the order of the table; the check below fails to compile when one is left out or
// named twice.
constexpr SettingDef UserSettingDefs::*kRows[] = {
    &UserSettingDefs::defaultuser, &UserSettingDefs::defaultmandant, &UserSettingDefs::defaultgroup,
    &UserSettingDefs::letzterbenutzer, &UserSettingDefs::mansort};
static_assert(everyMemberOnce(kRows), "kRows does not name every member of UserSettingDefs once");

[[maybe_unused]] const bool kJoined =
    joinSettingTables(QStringLiteral("UserSettingDefs"), [] { return userSettingDefs().all(); });

} // namespace

QList<const SettingDef *> UserSettingDefs::all() const
{
    return settingRows(*this, kRows);
}

} // namespace kita
