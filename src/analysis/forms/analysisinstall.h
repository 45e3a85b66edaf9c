#pragma once

namespace kita {

// Registers the analysis screens with the program's forms factory.
void installAnalysis();

} // namespace kita
