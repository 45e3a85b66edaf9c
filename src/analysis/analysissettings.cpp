/*
 * Holds the table of ini entries used by the analysis models and joins it to the program's setting
 * tables. analysisSettingDefs() builds the one table object, kRows lists its members for walking
 * through them, and all() turns that list into pointers to the rows. A new entry therefore needs
 * three places: the member in the struct, its initialiser here and its pointer in kRows.
 */
#include "analysis/analysissettings.h"

namespace kita {

// The table is a local static, built at the first call and kept until the program ends, so
// references and row pointers stay valid. The initialisers name their members and must follow the
// order of declaration in the struct, or the code does not compile.
const AnalysisSettingDefs &analysisSettingDefs()
{
    using St = SettingStore;
    using Ty = SettingType;
    // clang-format off
    static const AnalysisSettingDefs defs{
        .analyseexportpfad = setting("txtAnalyseExportPfad", St::User, "ANALYSE", "AnalyseExportPfad", "Ablageordner der Analysemodelle", Ty::Folder, QString())
            .dialog("Bitte geben Sie das Verzeichnis an, in dem die Tabelle mit dem Analysemodell abgelegt werden soll."),
        .erweitertestichtagsauswertung = setting("chbErweiterteStichtagsauswertung", St::System, "Export", "ErweiterteStichtagsauswertung",
                "Erweiterte Stichtagsauswertung"),
        .dicvfennbrueckemail = setting("txtDiCVFennbrueckEmail", St::System, "Export", "DiCVFennbrueckEmail", "Empfängeradresse des Verbands",
                Ty::Text, ""),
        .ausgabepfad = setting("txtAusgabePfad", St::Group, "Export", "AusgabePfad", "Ausgabeordner der Auswertung", Ty::Text, ""),
        .statistikidevurl = setting("txtStatistikIDEVURL", St::Workstation, "Allgemein", "StatistikIDEVURL", "Adresse der Statistikmeldung",
                Ty::Text, ""),
        .includevarstatusplaetze = setting("chbIncludeVarStatusPlaetze", St::System, "Daten", "IncludeVarStatusPlaetze",
                "Plätze mit variablem Status einbeziehen"),
        .emailaktiv = setting("chbEMailAktiv", St::Group, "EMail", "Aktiv", "E-Mail-Versand eingerichtet"),
        .prefmode = setting("cboPrefMode", St::User, "ANALYSE", "PrefMode", "Vorgeschlagenes Jahr des Analysemodells", Ty::Choice, "K")
            .rows({{"Betreuungsjahr", "B"}, {"Kalenderjahr", "K"}}),
        .exportverzeichnis = setting("txtExportverzeichnis", St::User, "Allgemein", "Exportverzeichnis", "Ordner der Exportdateien",
                Ty::Text, ""),
        .statistikverzeichnis = setting("txtStatistikverzeichnis", St::User, "Allgemein", "Statistikverzeichnis",
                "Ordner der Statistikdatei", Ty::Text, ""),
        .trobel = setting("txtTrobel", St::Group, "Export", "Trobel", "Auswertung Trobel (JA)", Ty::Text, ""),
        .palvin = setting("txtPalvin", St::Group, "Export", "Palvin", "Auswertung Palvin (JA)", Ty::Text, ""),
    };
    // clang-format on
    return defs;
}

namespace {

// Every row, in the order of the table; the check below fails to compile when one is left out or
// named twice.
constexpr SettingDef AnalysisSettingDefs::*kRows[] = {&AnalysisSettingDefs::analyseexportpfad,
                                                      &AnalysisSettingDefs::erweitertestichtagsauswertung,
                                                      &AnalysisSettingDefs::dicvfennbrueckemail,
                                                      &AnalysisSettingDefs::ausgabepfad,
                                                      &AnalysisSettingDefs::statistikidevurl,
                                                      &AnalysisSettingDefs::includevarstatusplaetze,
                                                      &AnalysisSettingDefs::emailaktiv,
                                                      &AnalysisSettingDefs::prefmode,
                                                      &AnalysisSettingDefs::exportverzeichnis,
                                                      &AnalysisSettingDefs::statistikverzeichnis,
                                                      &AnalysisSettingDefs::trobel,
                                                      &AnalysisSettingDefs::palvin};
// A member that is declared but not listed would be missing from all() and so from the joined
// tables without any sign at run time; the check turns that into a compile error.
static_assert(everyMemberOnce(kRows), "kRows does not name every member of AnalysisSettingDefs once");

// Nothing reads this constant; it exists so that its initialiser runs and joins the table under
// its name. The rows are handed over as a function, so the table is built when that function is
// called and the join does not depend on it being ready.
[[maybe_unused]] const bool kJoined =
    joinSettingTables(QStringLiteral("AnalysisSettingDefs"), [] { return analysisSettingDefs().all(); });

} // namespace

// Follows the order of kRows. The join above calls this on the static table, not on a temporary
// copy.
QList<const SettingDef *> AnalysisSettingDefs::all() const
{
    return settingRows(*this, kRows);
}

} // namespace kita
