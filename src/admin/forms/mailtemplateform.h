#pragma once

namespace kita {

class FormFactory;

// The list of the installation's e-mail templates "sysdsfmailtemplate" (Mail-Templates
// bearbeiten): new, edit, delete; administrator mode and the tools right open it.
void registerMailTemplateForms(FormFactory &factory);

} // namespace kita
