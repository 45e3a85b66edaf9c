/*
 * Builds the report layer's table of ini entries once and offers it in two ways: by name through
 * reportSettingDefs(), and as a list through all(), which follows the member pointers in kRows.
 * That list is also handed to joinSettingTables() while the program starts. A new entry therefore
 * needs three places: the member in the struct, its initialiser here and its pointer in kRows.
 * reportFlag() is the short way to read a switch from the system's ini.
 */
#include "reports/reportsettings.h"

#include "app/settings.h"
#include "util/appcontext.h"

namespace kita {

using St = SettingStore;

const ReportSettingDefs &reportSettingDefs()
{
    // clang-format off
    const QString drk = "Drucken";
    // Built on the first call and kept until the program ends, so references and row addresses
    // taken from it stay valid. The initialisers have to follow the order of the struct's members,
    // as C++ demands of designated initialisers.
    static const ReportSettingDefs defs{
        .llclosejob = setting("chbLLCloseJob", St::System, drk, "LLCloseJob", "Druckauftrag nach jedem Druck schließen",
                SettingType::Switch, true),
        .lldebug = setting("txtLLDebug", St::System, "Allgemein", "LLDebug", "Protokollstufe des Druckmoduls", SettingType::Number, 0),
        .benutzerdruckerpfad = setting("txtBenutzerDruckerPfad", St::Workstation, "Allgemein", "BenutzerDruckerPfad",
                "Ordner der Druckereinstellungen", SettingType::Text, ""),
        .emailexportpfad = setting("txtEMailExportPfad", St::User, "Allgemein", "EMailExportPfad", "Ordner des E-Mail-Exports",
                SettingType::Text, ""),
        .emailexportanzahl = setting("txtEMailExportAnzahl", St::User, "Allgemein", "EMailExportAnzahl", "E-Mails je Datei",
                SettingType::Number, 0),
        .emailtrennzeichen = setting("txtEMailTrennzeichen", St::User, "Allgemein", "EMailTrennzeichen", "Trennzeichen der E-Mail-Adressen",
                SettingType::Text, ""),
        .testohnemailversand = setting("chbTestOhneMailVersand", St::System, "Daten", "TestOhneMailVersand", "Test ohne Mailversand"),
        .testemailadresse = setting("txtTestEMailAdresse", St::System, "Daten", "TestEMailAdresse", "Test-E-Mail-Adresse",
                SettingType::Text, ""),
        .vorschauemailadresse = setting("txtVorschauEMailAdresse", St::Group, "Daten", "VorschauEMailAdresse",
                "Adresse der Vorschau-E-Mail", SettingType::Text, ""),
        .etikform = setting("txtEtikform", St::Workstation, "Allgemein", "Etikform", "Zuletzt gewähltes Etikettenformat", SettingType::Text, ""),
        .format = setting("txtFormat", St::Group, "Format", "", "Angabe des Formats", SettingType::Text, "").runtimeNamed(),
    };
    // clang-format on
    return defs;
}

namespace {

// Every row, in the order of the table; the check below fails to compile when one is left out or
// named twice.
constexpr SettingDef ReportSettingDefs::*kRows[] = {&ReportSettingDefs::llclosejob,
                                                    &ReportSettingDefs::lldebug,
                                                    &ReportSettingDefs::benutzerdruckerpfad,
                                                    &ReportSettingDefs::emailexportpfad,
                                                    &ReportSettingDefs::emailexportanzahl,
                                                    &ReportSettingDefs::emailtrennzeichen,
                                                    &ReportSettingDefs::testohnemailversand,
                                                    &ReportSettingDefs::testemailadresse,
                                                    &ReportSettingDefs::vorschauemailadresse,
                                                    &ReportSettingDefs::etikform,
                                                    &ReportSettingDefs::format};
// Without this check a member missing from kRows would still work by name but be absent from all()
// and so from the joined tables.
static_assert(everyMemberOnce(kRows), "kRows does not name every member of ReportSettingDefs once");

// Exists for its side effect: the initialiser runs during static initialisation, and the value
// itself is not read. The lambda goes through reportSettingDefs(), so the table gets built on
// demand whatever the order in which source files are initialised.
[[maybe_unused]] const bool kJoined =
    joinSettingTables(QStringLiteral("ReportSettingDefs"), [] { return reportSettingDefs().all(); });

} // namespace

QList<const SettingDef *> ReportSettingDefs::all() const
{
    return settingRows(*this, kRows);
}

// The store named in the row is not consulted here: a row of the workstation or user would be
// looked up in the system's ini as well.
bool reportFlag(const SettingDef &d)
{
    // The switches read here are the system's; the other rows are read with contextFlag() and the like.
    return IniRows(appContext().ini(IniScope::System)).flag(d, d.defaultValue().toBool());
}

} // namespace kita
