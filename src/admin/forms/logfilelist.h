#pragma once

namespace kita {

class FormFactory;

// "sysdsflogfiles": the register of processing logs of the active client and of the
// installation, newest first; a log opens in the protocol view.
void registerLogFileList(FormFactory &factory);

} // namespace kita
