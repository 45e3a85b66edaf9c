#pragma once

#include "app/settings.h"

namespace kita {

// The entries of the ini files that the report layer reads, one row each.
struct ReportSettingDefs
{
    // [Drucken] of the system: the report job is closed after each print (else kept open
    // and only its text generator closed).
    SettingDef llclosejob;

    QList<const SettingDef *> all() const { return {&llclosejob}; }
};

const ReportSettingDefs &reportSettingDefs();

// A switch of a row as the running program's store keeps it, the row's default where
// none is stored.
bool reportFlag(const SettingDef &d);

} // namespace kita
