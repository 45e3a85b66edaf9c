/*
 * Registers the task forms and the dashboard form with the given form factory.
 */
#include "correspondence/forms/corrBinstall.h"

#include "correspondence/forms/dashboardform.h"
#include "correspondence/forms/taskforms.h"

namespace kita {

void installCorrB(FormFactory &factory)
{
    registerTaskForms(factory);
    registerDashboardForm(factory);
}

} // namespace kita
