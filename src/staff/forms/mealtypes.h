#pragma once

namespace kita {

class FormFactory;

// The meal types' list "dlfEssensArten" and their edit form "demessenart".
void registerMealTypeForms(FormFactory &factory);

} // namespace kita
