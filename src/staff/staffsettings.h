#pragma once

#include "app/settings.h"

namespace kita {

// The entries of the ini files that the staff module reads, one row each.
struct StaffSettingDefs
{
    // The roster's print: the bars carry their times.
    SettingDef dienstplanmitzeitraum;

    QList<const SettingDef *> all() const;
};

const StaffSettingDefs &staffSettingDefs();

// A switch of a row as its store keeps it, the row's default where none is stored.
bool staffFlag(const SettingDef &d);

} // namespace kita
