#pragma once

namespace kita {

// Installs the fee module's providers: the fee documents' template functions and the
// fee lists' report actions.
void installFees();

} // namespace kita
