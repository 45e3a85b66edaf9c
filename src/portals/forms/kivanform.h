#pragma once

namespace kita {

class FormFactory;

// The connection form of a KIVAN portal profile ("frmPortalKIVANParams").
void registerKivanForm(FormFactory &factory);

} // namespace kita
