#pragma once

namespace kita {

class FormFactory;

// The two user lists of the system administration: the list "dlfsysuse" and the search
// list "dsfsysuse" ("Programmbenutzer suchen"). Both open a user in "sysdemUserExt" and
// make the group of the chosen user the active one ("Aktivieren").
void registerUserListForms(FormFactory &factory);

} // namespace kita
