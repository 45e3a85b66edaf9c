/*
 * Registers three groups of analysis windows with the forms factory in one call, which
 * installAnalysis makes.
 */
#include "analysis/forms/analysisforms.h"

#include "analysis/forms/belegungsanalyseform.h"
#include "analysis/forms/monatsanalyseform.h"
#include "analysis/forms/platzanalyseforms.h"

namespace kita {

void registerAnalysisForms(FormFactory &factory)
{
    registerBelegungsanalyseForm(factory);
    registerMonatsanalyseForm(factory);
    registerPlatzanalyseForms(factory);
}

} // namespace kita
