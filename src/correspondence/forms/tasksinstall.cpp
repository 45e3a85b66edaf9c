#include "correspondence/forms/tasksinstall.h"

#include "correspondence/forms/dashboardform.h"
#include "correspondence/forms/taskforms.h"

namespace kita {

void installTasks(FormFactory &factory)
{
    registerTaskForms(factory);
    registerDashboardForm(factory);
}

} // namespace kita
