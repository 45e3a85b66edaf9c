#pragma once

namespace kita {

class FormFactory;

// The form that composes the numbers of a document type ("sysfrmConfigVorgNr"; its
// parameters: the type, the caption of the kind of number, the separator flag).
void registerVorgNrForms(FormFactory &factory);

} // namespace kita
