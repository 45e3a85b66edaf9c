#pragma once

#include <QString>

namespace kita {

class xctgrid;

// Prints the grid as it stands, with its cell colours, under a title and subtitle
// through the report engine's preview.
void printgrid(const xctgrid &grid, const QString &title, const QString &subtitle = QString());

} // namespace kita
