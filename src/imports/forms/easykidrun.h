#pragma once

namespace kita {

// The EasyKid export of a district's facilities: the file chosen in the EasyKid folder
// (a setting; else the folder of the last import), a progress window that can cancel
// between rows and the protocol at the end. False when no file was chosen or it could
// not be read.
bool importEK();
// The maintenance run that sets the children's sibling order and the mandates' signature
// dates from a sheet the user chooses, with a message of what it changed.
bool updateImportEK();

} // namespace kita
