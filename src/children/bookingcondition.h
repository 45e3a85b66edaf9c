#pragma once

#include "data/conditionsql.h"

namespace kita {

// Compiles a stored selection filter (the installation's definitions, e.g. the entries of
// "dsfbugew2") for a query over the child k joined with its booking b: names are checked
// against both tables and every literal is bound, so the text never reaches the
// statement as written. An empty condition compiles to an empty, valid one.
CompiledCondition compileChildBookingCondition(const QString &condition);

} // namespace kita
