#pragma once

#include "app/settings.h"

namespace kita {

// The entries of the workstation's ini that the login reads, one row each.
struct UserSettingDefs
{
    // The user offered at the login (and logged in without a password where the login is off),
    // the client opened first and the client group of a global user.
    SettingDef defaultuser, defaultmandant, defaultgroup;

    QList<const SettingDef *> all() const;
};

const UserSettingDefs &userSettingDefs();

} // namespace kita
