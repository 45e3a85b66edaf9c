#pragma once

#include "app/settings.h"

namespace kita {

// What the record forms remember of how they were left: the note pane shown, the list
// without its filter, the fee positions opened. One row each in the section [Ansicht].
struct ViewSettingDefs
{
    // The child record: the note pane (the user's choice, else the system's), the child
    // list without the care-year filter (the user's on a Qarn installation, else the group's).
    SettingDef bemerkungSystem, bemerkung, kinderOhneFilter, kinderOhneFilterQarn;
    // The agreement editor: the fee positions as the wide grid.
    SettingDef beitragspositionen;
    // The staff record: the note pane, the list without its filter, the overview seen.
    SettingDef mitarbeiterBemerkungSystem, mitarbeiterBemerkung, mitarbeiterOhneFilter, mitarbeiterUebersicht;

    QList<const SettingDef *> all() const;
};

const ViewSettingDefs &viewSettingDefs();

// A switch of a row as the running program's store keeps it, the row's default where
// none is stored; and the switch stored there.
bool viewFlag(const SettingDef &d);
bool storeViewFlag(const SettingDef &d, bool on);

} // namespace kita
