#pragma once

#include "fees/feertf.h"
#include "util/expr.h"

#include <QList>
#include <QString>

namespace kita {

// The fee documents' RTF and HTML fragments as template functions: fee notices, invoices
// and letters call them by name while a row of the fee-notice cursor (curBED), the fee
// lists' print cursor (curPRB) or a cursor with their columns is current.

// The current row of a print, as the fragments read it: the columns they use, each null
// when the row lacks it.
FeePrintRow feePrintRowOf(const ExprScope &row);
// The rows of a cursor of the session (none when it is not there).
QList<FeePrintRow> feeCursorRows(const QString &cursor);

// Registers the fee module's template functions with the report layer.
void installFeeTemplateFunctions();

} // namespace kita
