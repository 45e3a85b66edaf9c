#include "analysis/analysisinstall.h"

namespace kita {

void installAnalysis() {}

} // namespace kita
