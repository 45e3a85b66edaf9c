#pragma once

namespace kita {

// Registers the Didi year's business objects with the factory (the children's
// year data).
void installKitayear();

} // namespace kita
