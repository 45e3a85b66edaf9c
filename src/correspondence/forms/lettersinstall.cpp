/*
 * Registers the letter properties form and the mail format forms with the factory passed in.
 */
#include "correspondence/forms/lettersinstall.h"

#include "correspondence/forms/letterpropertiesform.h"
#include "correspondence/forms/mailformatform.h"

namespace kita {

void installCorrespondenceLetters(FormFactory &factory)
{
    registerLetterPropertiesForm(factory);
    registerMailFormatForms(factory);
}

} // namespace kita
