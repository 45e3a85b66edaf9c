#pragma once

namespace kita {

class FormFactory;

// "dsfallekinder" and "dsfalleerzber": the children and guardians of every client the
// user may open, and the guardian's record across clients ("demErzBerMod").
void registerAlleSuchenForms(FormFactory &factory);

} // namespace kita
