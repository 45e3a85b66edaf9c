#pragma once

namespace kita {

class FormFactory;

// The bank pick dialog sysdpfBanken over the bank directory: opened with "code#name"
// (a code may end with "*"), it searches by bank code, name and place, keeps the client
// group's favourite banks and hands back the chosen bank code ("" when cancelled).
void registerBankPickForms(FormFactory &factory);

} // namespace kita
