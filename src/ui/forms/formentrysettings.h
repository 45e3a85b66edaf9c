#pragma once

#include "app/settings.h"

namespace kita {

// The families of entries that the forms keep under names their windows and boxes give: each row
// declares a family's store, default section and type, and a read names its entry with in() and
// keyed().
struct FormEntrySettingDefs
{
    // A window's size, place or list view in the user's ini, in the section of its kind and under
    // the form's name.
    SettingDef formentry;
    // A check box's or a text box's entry, in the store, section and key its properties name.
    SettingDef inicheck, inifile;

    QList<const SettingDef *> all() const;
};

const FormEntrySettingDefs &formEntrySettingDefs();

} // namespace kita
