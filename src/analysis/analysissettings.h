#pragma once

#include "app/settings.h"

namespace kita {

// The entries of the ini files that the analysis models read and write, one row each.
struct AnalysisSettingDefs
{
    // The folder the last model workbook was exported to, offered for the next one.
    SettingDef analyseexportpfad;

    QList<const SettingDef *> all() const { return {&analyseexportpfad}; }
};

const AnalysisSettingDefs &analysisSettingDefs();

} // namespace kita
