#include "correspondence/forms/lettersinstall.h"

#include "correspondence/forms/letterpropertiesform.h"

namespace kita {

void installCorrespondenceLetters(FormFactory &factory)
{
    registerLetterPropertiesForm(factory);
}

} // namespace kita
