#include "analysis/forms/analysisinstall.h"

#include "analysis/forms/frmasanalyse.h"

namespace kita {

void installAnalysis(FormFactory &factory)
{
    registerForm<frmasanalyse, bool>(factory, QStringLiteral("frmasanalyse"));
}

} // namespace kita
