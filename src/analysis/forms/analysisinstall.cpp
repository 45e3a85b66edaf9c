#include "analysis/forms/analysisinstall.h"

#include "analysis/forms/analysemodell.h"
#include "analysis/forms/analysisforms.h"
#include "analysis/forms/fehlzeitenkalender.h"
#include "analysis/forms/frmasanalyse.h"
#include "analysis/forms/haushaltsplan.h"

namespace kita {

void installAnalysis(FormFactory &factory)
{
    registerForm<frmasanalyse, bool>(factory, QStringLiteral("frmasanalyse"));
    registerFehlzeitenForms(factory);
    registerHaushaltsplanForm(factory);
    registerAnalysisForms(factory);
    registerAnalysemodellForms(factory);
}

} // namespace kita
