#pragma once

#include <QString>

namespace kita {

// The change-over from Nupian's children and staff files, without a dialog: the folder,
// the two file names and the operator's name are keys of the system ini's section
// "Import" (NupianPfad, NupianKinderdatei, NupianPersonaldatei, NupianTraeger). The rows
// go into the clients of their facilities; a progress window cancels between rows, and
// the HTML protocol is shown at the end. False when the protocol could not be written.
bool importNupian();

} // namespace kita
