/*
 * Makes the analysis windows known to the forms factory, so that they can be opened by name.
 * installAnalysis registers frmasanalyse itself and hands the factory on to one register function
 * for each further group.
 */
#include "analysis/forms/analysisinstall.h"

#include "analysis/forms/allesuchen.h"
#include "analysis/forms/analysemodell.h"
#include "analysis/forms/analysisforms.h"
#include "analysis/forms/assexportdicv.h"
#include "analysis/forms/assstatistikla.h"
#include "analysis/forms/fehlzeitenkalender.h"
#include "analysis/forms/frmasanalyse.h"
#include "analysis/forms/frmasanalyse_filter.h"
#include "analysis/forms/frmcreatedioeauswert.h"
#include "analysis/forms/gruppeninfo.h"
#include "analysis/forms/haushaltsplan.h"
#include "analysis/forms/jahresboegenform.h"
#include "analysis/forms/personalauswahl.h"
#include "analysis/forms/statcodetexts.h"

namespace kita {

void installAnalysis(FormFactory &factory)
{
    registerForm<frmasanalyse, bool>(factory, QStringLiteral("frmasanalyse"));
    registerFehlzeitenForms(factory);
    registerHaushaltsplanForm(factory);
    // Covers three groups at once, as registerAnalysisForms passes the factory on.
    registerAnalysisForms(factory);
    registerFilterForms(factory);
    registerJahresboegenForm(factory);
    registerStatistikForm(factory);
    registerStatCodeForms(factory);
    registerDioeAuswertForm(factory);
    registerAlleSuchenForms(factory);
    registerGruppeninfo(factory);
    // Brings in the creation dialog, the model editor and the list of models, which open one
    // another by name.
    registerAnalysemodellForms(factory);
    registerPersonalauswahl(factory);
    registerVerbandExportForms(factory);
}

} // namespace kita
