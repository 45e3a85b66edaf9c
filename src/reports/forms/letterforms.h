#pragma once

namespace kita {

class FormFactory;

// The letter and mail forms: the letter format of a report definition
// (sysfrmBriefformat), the mail-template editor (sysfrmeditmailtemplate), the e-mail
// send dialog (frmsendemail) and its recipient picker (frmselectemailempfaenger).
void registerLetterForms(FormFactory &factory);
// The mail-template editor and the mail preview of the mail runs.
void installLetterHooks();

} // namespace kita
