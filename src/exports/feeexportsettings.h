#pragma once

#include "app/settings.h"

namespace kita {

// The entries of the fee store that the smaller fee exporters read beside the common ones, one row
// each; a row without section is read in the section of the procedure that runs.
struct FeeExportSettingDefs
{
    // ab-data: the booking text of a line.
    SettingDef abdatabuchungstextformat;
    // Cipkom: the youth offices' shares booked on the payer's account number, and the payers'
    // account numbers taken from their addresses.
    SettingDef cipkomjafadaufbz, cipkomsetfadofbz;
    // City, in [Beitrag]: the booking text of a line.
    SettingDef citybuchungstextformat;

    QList<const SettingDef *> all() const;
};

const FeeExportSettingDefs &feeExportSettingDefs();

} // namespace kita
