#pragma once

#include "app/settings.h"

namespace kita {

// The entries of the ini files that the child module reads, one row each.
struct ChildSettingDefs
{
    // [ListViews] of the user: the booking field a search text is looked for in, the booking's
    // remark or its time description, as the user last chose (the child search and the analysis
    // filter share it).
    SettingDef suchfeldkibu;

    QList<const SettingDef *> all() const;
};

const ChildSettingDefs &childSettingDefs();

} // namespace kita
