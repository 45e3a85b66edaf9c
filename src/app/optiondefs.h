#pragma once

#include "app/settings.h"

namespace kita {

// The program's options that the options dialog edits, one definition each; a setting
// that goes to the client or to another store as a switch says names both places.
struct OptionDefs
{
    // Allgemein.
    SettingDef farbschema, cursorfarbe, skalierung, officeword, officecalc, dokumente, toolbarcaption,
        druckerdialog;
    // Kalender / Aufgaben.
    SettingDef feiertagejemandant, friedensfest, mariae, wochenende, erststart, start, manwechsel;
    // Daten.
    SettingDef arbeitgeber, adressfadnr, kibigkey, kuendigung, jugendamtendeoffen, ferienjemandant,
        ferienmodus, fbbeleg, ferienzeitkat, ferienzk;
    // Beitragsabrechnung.
    SettingDef verfahren, exportpfad, dateinummer, integrationsart, kostenstelle, jabeitraege, bankverbindung,
        fortlaufend, dta, objekt, einzelbuchungen, panda, jaaufbz, allaufbz, faelligkeiten;

    // Every definition, in the order of the dialog.
    QList<const SettingDef *> all() const;
};

const OptionDefs &optionDefs();

// The offered fee procedures, caption and key, in the order their rows were registered
// (app/feeprocedures.h).
QList<SettingChoice> feeProcedures();

} // namespace kita
