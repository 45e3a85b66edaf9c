/*
 * Registers the task and dashboard forms with the given factory and makes autotextFor the user
 * interface's autotext hook.
 */
#include "correspondence/forms/tasksinstall.h"

#include "correspondence/autotext.h"
#include "correspondence/forms/dashboardform.h"
#include "correspondence/forms/taskforms.h"
#include "ui/hooks.h"

namespace kita {

void installTasks(FormFactory &factory)
{
    registerTaskForms(factory);
    registerDashboardForm(factory);
    uiHooks().autotext = autotextFor;
}

} // namespace kita
