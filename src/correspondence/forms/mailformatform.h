#pragma once

#include "ui/formsregistry.h"

namespace kita {

// The e-mail format editors `sysfrmMailFormat` and `sysfrmEditReportMailerFormat` (one
// form under two names), opened with a report definition's id: its subject and mail
// text, kept as named formats of the client group.
void registerMailFormatForms(FormFactory &factory);

} // namespace kita
