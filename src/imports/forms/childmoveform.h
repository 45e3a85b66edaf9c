#pragma once

namespace kita {

class FormFactory;

// "frmkindertoman": the marked children of the cross-client list go to another client
// or one of its facility areas.
void registerChildMoveForm(FormFactory &factory);

} // namespace kita
