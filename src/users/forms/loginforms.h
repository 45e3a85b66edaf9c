#pragma once

namespace kita {

class FormFactory;

// Registers the login forms by name: sysfrmlogin (the user login, or with "ADMIN" the
// administrator's confirmation; the accepted user number), sysfrmAdminPW (the first
// start sets the administrator password; true when set), sysfrmConfirmNewUser (login name and password to
// note down; true to take them) and sysfrmChangePW (a user changes his password; true when a new one was
// stored).
void registerLoginForms(FormFactory &factory);

// After a failed connection to the SQL server the settings may be changed once the
// system administrator has confirmed (dataHooks().odbcSettingsEditor).
void installLoginHooks();

} // namespace kita
