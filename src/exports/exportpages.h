#pragma once

#include "app/feeprocedures.h"

#include <QHash>
#include <QString>

namespace kita {

// The client's fee-export pages by procedure key, for the procedures' registered rows: each
// box with where its value lives, the box it fills, its caption, rule, length, kind and hint.
QHash<QString, ExportPage> exportPages();

} // namespace kita
