#pragma once

namespace kita {

// Registers the io layer's business objects with the factory (the register of
// protocol files).
void installIo();

} // namespace kita
