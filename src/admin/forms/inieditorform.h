#pragma once

namespace kita {

class FormFactory;

// The ini editor "sysfrmeditprofile" (INI-Einträge bearbeiten): whole sections as text.
void registerIniEditorForms(FormFactory &factory);

} // namespace kita
