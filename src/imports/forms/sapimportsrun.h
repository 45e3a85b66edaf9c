#pragma once

namespace kita {

// The city's SAP spreadsheets as the import menu's entries start them: the file chosen in
// the folder of the last SAP file, a progress window that can cancel between rows, the
// protocol at the end.

// The children and fee agreements of the SAP fee contracts into the active client; false
// when no protocol was written (no file chosen, a file not readable or of another form).
bool importJvlSAP();
// The city's facilities as new clients with accounts and groups; false when no client
// was created.
bool importJvl_MAN();

} // namespace kita
