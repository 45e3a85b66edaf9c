#pragma once

#include "fees/feertf.h"

#include <QList>
#include <QString>

namespace kita {

// HTML fragments of a voucher's fees for HTML views; values escaped ("<", "&", '"').

// Text and amount of the first ten positions, the youth office's share and the total.
QString getBeitragsTabelleHTML(const FeePrintRow &row, const FeeTableOptions &opt);

// The positions with the payers' shares: positions[r][c] is row r + 1 and column c + 1 of
// the positions array (1 key, 2 text, 3 quantity, 4 unit amount, 5 main payer, 6 second
// payer, 7 third payer, 8 youth office, 9 total); rows 1 to lines are positions, row
// lines + 1 the sums. The columns of the second and third payer and the youth office
// show only when one of the positions has a share in them.
QString getPositionsTabelleHTML(const QList<QList<Value>> &positions, int lines);

} // namespace kita
