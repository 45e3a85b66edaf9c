#pragma once

namespace kita {

class FormFactory;
class bodienstmab;

// The roster's dialogs, each in a file of its own: the picker of a stored template
// ("frmselectdienstplanvorlage"), the print options ("frmoptionsprintdienstplan") and the
// duty-time overview of a roster week.
void registerRosterTemplateDialog(FormFactory &factory);
void registerRosterPrintDialog(FormFactory &factory);
void showdienstzeituebersicht(bodienstmab &m);

} // namespace kita
