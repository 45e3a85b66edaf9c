#pragma once

namespace kita {

class FormFactory;

// The installation's bank directory: its list "sysdliblz" and the form of one bank
// "sysdemblz", which the administrator opens by name at the prompt.
void registerBankDirectoryForms(FormFactory &factory);

} // namespace kita
