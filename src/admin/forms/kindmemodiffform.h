#pragma once

namespace kita {

class FormFactory;

// "sysfrmkindmemodiff": the differences of the children's long texts (cursor "diff").
void registerKindMemoDiffForm(FormFactory &factory);

} // namespace kita
