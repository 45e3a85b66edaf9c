#pragma once

#include "ui/formsregistry.h"

namespace kita {

// Registers the letter-format, serial-letter and address forms of the correspondence
// module (by default with the program's forms factory).
void installCorrespondenceLetters(FormFactory &factory = formFactory());

} // namespace kita
