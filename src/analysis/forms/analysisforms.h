#pragma once

namespace kita {

class FormFactory;

// The analysis windows that are opened by name.
void registerAnalysisForms(FormFactory &factory);

} // namespace kita
