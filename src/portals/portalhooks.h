#pragma once

namespace kita {

// Fills the data layer's slots through which the portal module learns of saved children
// and bookings, so that they are registered for the next portal export.
void installPortalHooks();

} // namespace kita
