#pragma once

#include "app/settings.h"

namespace kita {

// The entries of the workstation's and the user's ini that the login and the choice of a client
// read, one row each.
struct UserSettingDefs
{
    // The user offered at the login (and logged in without a password where the login is off),
    // the client opened first and the client group of a global user.
    SettingDef defaultuser, defaultmandant, defaultgroup;
    // The user last logged in at the workstation, offered at the next login.
    SettingDef letzterbenutzer;
    // The user's order of the clients in the lists that choose one ("NAME", "ORT" or "ID").
    SettingDef mansort;
    // [Login] of the system: the salt of the password hashes, the administrators' and the reset
    // password (stored hashed), the batch user and the login switched off ("OFF").
    SettingDef pwkey, adminpasswort, serveradminpasswort, resetpasswort, batchuser, userlogin;
    // [Allgemein] of the system: the least length of a password, the days until it must be
    // changed, and the login checked against the SQL server ("J" or "1").
    SettingDef minpasswordlength, passwordchangeinterval, connectsqluser;
    // [Allgemein] of the workstation: the number of the user logged in last.
    SettingDef letzteruser;

    QList<const SettingDef *> all() const;
};

const UserSettingDefs &userSettingDefs();

} // namespace kita
