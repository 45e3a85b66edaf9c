#pragma once

// The child's edit modules and their panels, one header each.

#include "children/forms/assignmentmodule.h"
#include "children/forms/bookingcalendar.h"
#include "children/forms/bookingmodule.h"
#include "children/forms/bookingstatus.h"
#include "children/forms/guardianmodule.h"
#include "children/forms/kindmodule.h"
#include "children/forms/weektimespanel.h"
#include "children/forms/weightingblock.h"

namespace kita {

class FormFactory;

// Registers the host form of the child modules "frmKindModule" (a child number or
// "~NEW~").
void registerChildForms(FormFactory &factory);

} // namespace kita
