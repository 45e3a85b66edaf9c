#pragma once

namespace kita {

class FormFactory;

// The list of payment-file runs "dsfdta" ("DTA-Läufe").
void registerDtaRuns(FormFactory &factory);

} // namespace kita
