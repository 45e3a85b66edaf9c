/*
 * Defines the settings the login and the client choice read, and makes them known to the program's
 * settings tables. The rows are built once, at the first call of userSettingDefs(), and shared by
 * reference from then on. A separate list of member pointers fixes the order in which all() gives
 * them out, and a compile-time check keeps that list in step with the struct. The table is joined
 * during static initialisation by passing a function, which fetches the rows when it is called.
 */
#include "users/usersettings.h"

namespace kita {

// The returned object lives until the program ends, so callers may keep references and pointers to
// its rows.
const UserSettingDefs &userSettingDefs()
{
    using St = SettingStore;
    using Ty = SettingType;
    // clang-format off
    const QString all = "Allgemein", login = "Login";
    // Each row gives the field name, store, section, key, label, type and default. Designated
    // initialisers must follow the order of the members in the struct, so a new row goes to the
    // same place in both. The least password length and the days until a change are texts with an
    // empty default, which keeps "not set" apart from 0.
    static const UserSettingDefs d{
        .defaultuser = setting("txtDefaultUser", St::Workstation, all, "DefaultUser", "Vorgegebener Benutzer", Ty::Number, 0),
        .defaultmandant = setting("txtDefaultMandant", St::Workstation, all, "DefaultMandant", "Vorgegebener Mandant", Ty::Number, 0),
        .defaultgroup = setting("txtDefaultGroup", St::Workstation, all, "DefaultGroup", "Vorgegebene Mandantengruppe", Ty::Number, 0),
        .letzterbenutzer = setting("txtLetzterBenutzer", St::Workstation, all, "LetzterBenutzer", "Zuletzt angemeldeter Benutzer", Ty::Text, ""),
        .mansort = setting("txtManSort", St::User, "Daten", "ManSort", "Sortierung der Mandanten", Ty::Text, "NAME"),
        .pwkey = setting("txtPwKey", St::System, login, "PwKey", "Schlüssel der Kennwörter", Ty::Text, ""),
        .adminpasswort = setting("txtAdminPasswort", St::System, login, "AdminPasswort", "Kennwort des Administrators", Ty::Text, ""),
        .serveradminpasswort = setting("txtServerAdminPasswort", St::System, login, "ServerAdminPasswort", "Kennwort des Serveradministrators",
                Ty::Text, ""),
        .resetpasswort = setting("txtResetPasswort", St::System, login, "ResetPasswort", "Rücksetzkennwort", Ty::Text, ""),
        .batchuser = setting("txtBatchUser", St::System, login, "BatchUser", "Benutzer der Stapelläufe", Ty::Text, ""),
        .userlogin = setting("txtUserLogin", St::System, login, "UserLogin", "Anmeldung (OFF: ausgeschaltet)", Ty::Text, ""),
        .minpasswordlength = setting("txtMinPasswordLength", St::System, all, "MinPasswordLength", "Mindestlänge der Kennwörter", Ty::Text, ""),
        .passwordchangeinterval = setting("txtPasswordChangeInterval", St::System, all, "PasswordChangeInterval", "Tage bis zum Kennwortwechsel",
                Ty::Text, ""),
        .connectsqluser = setting("txtConnectSQLUser", St::System, all, "ConnectSQLUser", "Anmeldung am SQL-Server prüfen", Ty::Text, ""),
        .letzteruser = setting("txtLetzterUser", St::Workstation, all, "LetzterUser", "Nummer des zuletzt angemeldeten Benutzers", Ty::Text, ""),
    };
    // clang-format on
    return d;
}

namespace {

// Every row, in the order of the table; the check below fails to compile when one is left out or
// named twice.
constexpr SettingDef UserSettingDefs::*kRows[] = {&UserSettingDefs::defaultuser,
                                                  &UserSettingDefs::defaultmandant,
                                                  &UserSettingDefs::defaultgroup,
                                                  &UserSettingDefs::letzterbenutzer,
                                                  &UserSettingDefs::mansort,
                                                  &UserSettingDefs::pwkey,
                                                  &UserSettingDefs::adminpasswort,
                                                  &UserSettingDefs::serveradminpasswort,
                                                  &UserSettingDefs::resetpasswort,
                                                  &UserSettingDefs::batchuser,
                                                  &UserSettingDefs::userlogin,
                                                  &UserSettingDefs::minpasswordlength,
                                                  &UserSettingDefs::passwordchangeinterval,
                                                  &UserSettingDefs::connectsqluser,
                                                  &UserSettingDefs::letzteruser};
// Checks only the pointer list. A member added to the struct also needs its initialiser in
// userSettingDefs(), which this does not look at.
static_assert(everyMemberOnce(kRows), "kRows does not name every member of UserSettingDefs once");

// The variable exists for the call that initialises it; its value is not read, hence maybe_unused.
[[maybe_unused]] const bool kJoined =
    joinSettingTables(QStringLiteral("UserSettingDefs"), [] { return userSettingDefs().all(); });

} // namespace

// The pointers lead into this object and are valid only as long as it is. Take them from
// userSettingDefs(), not from a short-lived copy.
QList<const SettingDef *> UserSettingDefs::all() const
{
    return settingRows(*this, kRows);
}

} // namespace kita
