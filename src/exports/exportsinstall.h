#pragma once

namespace kita {

// Registers the fee exporters of this module by class name, so that the fee run, the
// collection assistant and the print lists create them by name.
void installExports();

} // namespace kita
