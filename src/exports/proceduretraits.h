#pragma once

#include "app/feeprocedures.h"

namespace kita {

// The facts of a fee procedure this module exports, by its key, for registering beside the
// procedure's exporter; a key without facts gives an empty row.
const FeeProcedureTraits &procedureRow(const QString &key);

} // namespace kita
