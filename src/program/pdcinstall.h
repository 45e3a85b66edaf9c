#pragma once

namespace kita {

// The developer tools of the data catalogue as operations of the command registry:
// the workbook exchange (the catalogue editor's two buttons), the table scripts, the
// code generators and the list-field fill. They change the catalogue or write code,
// so each runs in administrator mode only.
void installPdcTools();

} // namespace kita
