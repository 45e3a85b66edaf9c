#pragma once

#include "ui/forms/htmlview.h"

namespace kita {

class FormFactory;

// The viewers and editors of the windowed program: the memo editor (memo boxes,
// texts of the profile entries, protocols through the prompter), the text-block and
// search-pattern picker, the lock dialog, the HTML viewer of pages and change logs, whose command
// links run what the runner allows.
void installUiDialogs(HtmlCommandRunner commands);

// sysfrmhtmlview and sysfrmhtml2view (file, caption) and the text-block forms by name.
void registerUiDialogForms(FormFactory &factory);

} // namespace kita
