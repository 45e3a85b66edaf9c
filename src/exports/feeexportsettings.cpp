/*
 * Builds the table of fee settings once and joins it to the program's setting tables under its
 * type name. feeExportSettingDefs() holds the rows, kRows lists the same members, and all() goes
 * through kRows to hand the rows out. A new member therefore needs both a row in the initializer
 * and an entry in kRows.
 */
#include "exports/feeexportsettings.h"

namespace kita {

// The local static is built on the first call, so kJoined may lead here during start-up without
// depending on the order in which globals are initialized.
const FeeExportSettingDefs &feeExportSettingDefs()
{
    using St = SettingStore;
    using Ty = SettingType;
    // clang-format off
    static const FeeExportSettingDefs d{
        .abdatabuchungstextformat = setting("txtBuchungstextFormat", St::Fee, "", "BuchungstextFormat", "Buchungstext", Ty::Text,
                "Elternbeiträge Monat: [BP]"),
        .cipkomjafadaufbz = setting("chbJAFADAufBZ", St::Fee, "", "JAFADAufBZ", "Jugendamtsanteile auf PK-Nummer des Beitragszahlers"),
        .cipkomsetfadofbz = setting("chbSetFADOfBZ", St::Fee, "", "SetFADOfBZ", "PK-Nummern aus den Adressen der Beitragszahler übernehmen"),
        .citybuchungstextformat = setting("txtCityBuchungstextformat", St::Fee, "Beitrag", "Buchungstextformat", "Buchungstext", Ty::Text,
                "[SBT]"),
    };
    // clang-format on
    return d;
}

namespace {

// Every row, in the order of the table; the check below fails to compile when one is left out or
// named twice.
constexpr SettingDef FeeExportSettingDefs::*kRows[] = {
    &FeeExportSettingDefs::abdatabuchungstextformat, &FeeExportSettingDefs::cipkomjafadaufbz,
    &FeeExportSettingDefs::cipkomsetfadofbz, &FeeExportSettingDefs::citybuchungstextformat};
static_assert(everyMemberOnce(kRows), "kRows does not name every member of FeeExportSettingDefs once");

// Nothing reads the value; the variable exists so that its initializer runs the join.
[[maybe_unused]] const bool kJoined =
    joinSettingTables(QStringLiteral("FeeExportSettingDefs"), [] { return feeExportSettingDefs().all(); });

} // namespace

QList<const SettingDef *> FeeExportSettingDefs::all() const
{
    return settingRows(*this, kRows);
}

} // namespace kita
