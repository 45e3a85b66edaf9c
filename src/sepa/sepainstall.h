#pragma once

namespace kita {

// Registers the SEPA business objects with the factory, so that the lists and the
// backup work with their rules (deleting a mandate or a run).
void installSepa();

} // namespace kita
