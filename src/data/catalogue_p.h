#pragma once

// What the data layer's own files ask of the catalogue beside its interface.

#include <QtGlobal>

namespace kita {

// Counts the data ids added or replaced so far: what is known of them is still true
// while it stays the same.
quint64 catalogueDataIdChanges();

} // namespace kita
