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

// The fee procedures by key, in the order the options dialog lists them, with their
// names; every key but "SEPA" is an export procedure.
const QList<SettingChoice> &feeProcedures();

// The options as typed values, read from their stores with the defaults of the table.
namespace options {
inline qint64 farbschema()
{
    return settingText(optionDefs().farbschema).toLongLong();
}
inline qint64 cursorfarbe()
{
    return settingNumber(optionDefs().cursorfarbe);
}
inline qint64 skalierung()
{
    return settingText(optionDefs().skalierung).toLongLong();
}
inline QString officewordversion()
{
    return settingText(optionDefs().officeword);
}
inline QString officecalcversion()
{
    return settingText(optionDefs().officecalc);
}
inline bool toolbuttoncaptions()
{
    return settingFlag(optionDefs().toolbarcaption);
}
inline bool reportpromptprinter()
{
    return settingFlag(optionDefs().druckerdialog);
}
inline bool weekwithweekend()
{
    return settingFlag(optionDefs().wochenende);
}
inline QString showonfirststart()
{
    return settingText(optionDefs().erststart);
}
inline QString showonstart()
{
    return settingText(optionDefs().start);
}
inline QString showonmanchange()
{
    return settingText(optionDefs().manwechsel);
}
inline bool arbeitgeber()
{
    return settingFlag(optionDefs().arbeitgeber);
}
inline bool jugendamtendeoffen()
{
    return settingFlag(optionDefs().jugendamtendeoffen);
}
inline bool kibigwebkeyjemandant()
{
    return settingText(optionDefs().kibigkey) == u"1";
}
inline QString vertragkuendigung()
{
    return settingText(optionDefs().kuendigung);
}
inline bool einstellungenferienjemandant()
{
    return settingFlag(optionDefs().ferienjemandant);
}
inline QString beitragsverfahren()
{
    return settingText(optionDefs().verfahren);
}
} // namespace options

} // namespace kita
