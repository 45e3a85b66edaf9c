#pragma once

#include "util/value.h"

namespace kita {

class FormFactory;

// The statistics page of the group's children active today (the cursor "statki"), titled
// "Gruppeninfo: " and the group's name; "Keine aktiven Kinder in der Gruppe" and false
// when it has none.
bool showgruppeninfo(const Value &grunr);

// "frmgruppeninfo" with the group number, as the group record opens it.
void registerGruppeninfo(FormFactory &factory);

} // namespace kita
