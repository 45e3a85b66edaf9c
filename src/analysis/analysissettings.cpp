#include "analysis/analysissettings.h"

namespace kita {

const AnalysisSettingDefs &analysisSettingDefs()
{
    using St = SettingStore;
    using Ty = SettingType;
    // clang-format off
    static const AnalysisSettingDefs defs{
        setting("txtAnalyseExportPfad", St::User, "ANALYSE", "AnalyseExportPfad", "Ablageordner der Analysemodelle", Ty::Folder, QString())
            .dialog("Bitte geben Sie das Verzeichnis an, in dem die Tabelle mit dem Analysemodell abgelegt werden soll."),
    };
    // clang-format on
    return defs;
}

} // namespace kita
