#pragma once

namespace kita {

class FormFactory;

// The data clean-up assistant "assdatenbereinigung": the retention rules page by
// page, each list shown before its data are deleted or cleaned, the delete log last.
void registerCleanupForms(FormFactory &factory);

} // namespace kita
