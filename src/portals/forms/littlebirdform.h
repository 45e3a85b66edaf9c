#pragma once

namespace kita {

class FormFactory;

// The connection form of a Little Bird portal profile ("frmPortalLittleBirdParams").
void registerLittleBirdForm(FormFactory &factory);

} // namespace kita
