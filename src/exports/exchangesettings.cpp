/*
 * Builds the table of ini entries for the data exports and the absence exchange and hands it to
 * joinSettingTables during static initialisation. Each row ties a struct member to its store,
 * section, key, label and type, and to a default where one is passed. A list of member pointers
 * gives the same rows a second form that can be walked through, so access by name and enumeration
 * share one object. A new entry needs the member, its initialiser and its pointer in that list.
 */
#include "exports/exchangesettings.h"

namespace kita {

// Callers share one object that is built on the first call and kept until the program ends, so the
// address of a row can be held.
const ExchangeSettingDefs &exchangeSettingDefs()
{
    using St = SettingStore;
    using Ty = SettingType;
    // clang-format off
    const QString fz = "ImportFehlzeiten";
    // Designated initialisers have to follow the order in which the struct declares its members,
    // or this does not compile. That order differs from kRows, where lastformat and fzid come
    // last.
    static const ExchangeSettingDefs d{
        .fehlzeitenpfad = setting("txtFehlzeitenPfad", St::System, "ExportFehlzeiten", "Pfad", "Exportverzeichnis der Fehlzeiten", Ty::Folder)
            .dialog("Exportverzeichnis auswählen"),
        .externartasbetreff = setting("chbExternArtAsBetreff", St::System, fz, "ExternArtAsBetreff", "Fehlzeitart des Fremdsystems als Betreff"),
        .minustage = setting("txtMinusTage", St::System, fz, "MinusTage", "Tage vor dem Stichtag", Ty::Number, 0),
        .plustage = setting("txtPlusTage", St::System, fz, "PlusTage", "Tage nach dem Stichtag", Ty::Number, 0),
        .minusmonate = setting("txtMinusMonate", St::System, fz, "MinusMonate", "Monate vor dem Stichtag", Ty::Number, 0),
        .plusmonate = setting("txtPlusMonate", St::System, fz, "PlusMonate", "Monate nach dem Stichtag", Ty::Number, 0),
        .kinddestination = setting("txtKindDestination", St::System, "Export", "Destination", "Ziel des Kinderexports", Ty::Text, ""),
        .personaldestination = setting("txtPersonalDestination", St::System, "ExportPersonal", "Destination", "Ziel des Personalexports",
                Ty::Text, ""),
        .exportdateiverzeichnis = setting("txtExportDateiVerzeichnis", St::User, "Allgemein", "ExportDateiVerzeichnis",
                "Ordner der letzten Exportdatei", Ty::Folder).dialog("Exportdatei suchen in..."),
        .lastformat = setting("txtLastFormat", St::User, "Export", "LastFormat", "Zuletzt gewähltes Exportformat", Ty::Text, "ESIS"),
        .fzid = setting("txtFZID", St::System, "ExportFehlzeiten", "FZID", "Fehlzeitart des Exports", Ty::Text, ""),
        .xlsausgabeverzeichnis = setting("txtXLSAusgabeVerzeichnis", St::User, "Allgemein", "XLSAusgabeVerzeichnis",
                "Ordner der Buchungszeiten-Tabelle", Ty::Text, ""),
        .kinderexportverzeichnis = setting("txtKinderExportVerzeichnis", St::User, "Allgemein", "KinderExportVerzeichnis",
                "Ordner des Kinderexports", Ty::Text, ""),
        .personalexportverzeichnis = setting("txtPersonalExportVerzeichnis", St::User, "Allgemein", "PersonalExportVerzeichnis",
                "Ordner des Personalexports", Ty::Text, ""),
    };
    // clang-format on
    return d;
}

namespace {

// Every row, in the order of the table; the check below fails to compile when one is left out or
// named twice.
constexpr SettingDef ExchangeSettingDefs::*kRows[] = {&ExchangeSettingDefs::fehlzeitenpfad,
                                                      &ExchangeSettingDefs::externartasbetreff,
                                                      &ExchangeSettingDefs::minustage,
                                                      &ExchangeSettingDefs::plustage,
                                                      &ExchangeSettingDefs::minusmonate,
                                                      &ExchangeSettingDefs::plusmonate,
                                                      &ExchangeSettingDefs::kinddestination,
                                                      &ExchangeSettingDefs::personaldestination,
                                                      &ExchangeSettingDefs::exportdateiverzeichnis,
                                                      &ExchangeSettingDefs::xlsausgabeverzeichnis,
                                                      &ExchangeSettingDefs::kinderexportverzeichnis,
                                                      &ExchangeSettingDefs::personalexportverzeichnis,
                                                      &ExchangeSettingDefs::lastformat,
                                                      &ExchangeSettingDefs::fzid};
// This covers the pointer list only: a member left out of the initialisers above would be
// initialised from empty braces, which goes unnoticed here.
static_assert(everyMemberOnce(kRows), "kRows does not name every member of ExchangeSettingDefs once");

// The variable exists only so that the call runs at namespace scope; its value is not read. The
// table goes in as a lambda, so this line does not build it itself: the static inside
// exchangeSettingDefs() is made when the lambda is first run.
[[maybe_unused]] const bool kJoined =
    joinSettingTables(QStringLiteral("ExchangeSettingDefs"), [] { return exchangeSettingDefs().all(); });

} // namespace

QList<const SettingDef *> ExchangeSettingDefs::all() const
{
    // The rows are named by pointers to members applied to this object, so the list is tied to the
    // object's lifetime.
    return settingRows(*this, kRows);
}

} // namespace kita
