#pragma once

namespace kita {

class FormFactory;

// "sysdsfmailtemplate": the installation's e-mail templates, each opened in its form, and
// the clipboard that takes marked templates to another installation.
void registerMailTemplateList(FormFactory &factory);

} // namespace kita
