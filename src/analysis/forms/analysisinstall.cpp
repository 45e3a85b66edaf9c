#include "analysis/forms/analysisinstall.h"

#include "analysis/forms/fehlzeitenkalender.h"
#include "analysis/forms/haushaltsplan.h"
#include "ui/formsregistry.h"

namespace kita {

void installAnalysis()
{
    registerFehlzeitenForms(formFactory());
    registerHaushaltsplanForm(formFactory());
}

} // namespace kita
