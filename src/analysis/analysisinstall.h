#pragma once

namespace kita {

// Registers the analysis module's forms with the forms registry.
void installAnalysis();

} // namespace kita
