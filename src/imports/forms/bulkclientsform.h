#pragma once

namespace kita {

class FormFactory;

// Registers frmimportmandanten: facilities set up in bulk from a file, or one by one,
// each with a client group, the client and one user of that group.
void registerBulkClientForms(FormFactory &factory);

} // namespace kita
