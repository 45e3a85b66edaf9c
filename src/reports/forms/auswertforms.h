#pragma once

#include <QString>

namespace kita {

class FormFactory;

// The id a new report definition is proposed: the id of the system copy's last stored
// row plus one, four digits.
QString nextAuswertId();

// The forms over the report definitions of the group (`sysdliAuswert`, `sysdemAuswert`)
// and of the system copy (`sysdliSysAuswert`, `sysdemSysAuswert`, the search form
// `sysdsfsysausw`); they edit system-wide definitions and open only in administrator mode.
void registerAuswertForms(FormFactory &factory);

} // namespace kita
