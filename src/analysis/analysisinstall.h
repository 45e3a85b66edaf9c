#pragma once

namespace kita {

// Registers the analysis module's forms with the forms registry; called once at program start.
void installAnalysis();

} // namespace kita
