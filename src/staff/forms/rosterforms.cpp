/*
 * Enters the roster form and, through three further register functions, the forms of the duty
 * kinds and the template and print dialogs into one factory.
 */
#include "staff/forms/rosterforms.h"

#include "staff/forms/rosterdialogs.h"
#include "staff/forms/rosterform.h"
#include "ui/formsregistry.h"

namespace kita {

void registerDienstartForms(FormFactory &factory);

void registerRosterForms(FormFactory &factory)
{
    registerDienstartForms(factory);
    registerForm<frmdienstplan>(factory, QStringLiteral("frmdienstplan"));
    registerRosterTemplateDialog(factory);
    registerRosterPrintDialog(factory);
}

} // namespace kita
