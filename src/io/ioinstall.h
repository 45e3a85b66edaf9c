#pragma once

#include <QString>

namespace kita {

class xapplication;

// Registers the io layer's business objects with the factory (the register of
// protocol files).
void installIo();
// The start step that looks for LibreOffice, which turns written documents into
// PDF for printing; documents are merged without it.
void installOffice(xapplication &app);
// Where the start found LibreOffice's soffice; "" when it is not installed.
QString officeProgram();

} // namespace kita
