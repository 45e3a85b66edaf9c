/*
 * Builds the table of program settings and answers questions from it. appSettingDefs() creates one
 * AppSettingDefs whose members each tie a store, a section and a key to a description, a type and
 * a default. kRows names the same members as member pointers, and all() uses it to turn the object
 * into a list, which kJoined offers to joinSettingTables at startup. The current values are not
 * kept in the table: settingOn() and settingOff() fetch them with settingValue() from the stores
 * they are given, and IniStores reads and writes a row through IniRows.
 */
#include "app/appsettings.h"

namespace kita {

// The table is a function-local static: it is built on the first call, guarded by the language
// against two threads entering together, and the same object comes back from then on. Callers may
// therefore keep the reference, or the address of a row, until static objects are destroyed at
// program end. dat, all and cal are shorthands for section names that recur in the rows; the local
// all has nothing to do with the method all().
const AppSettingDefs &appSettingDefs()
{
    using St = SettingStore;
    using Ty = SettingType;
    // clang-format off
    const QString dat = "Daten", all = "Allgemein", cal = "Kalender";
    // Designated initialisers must follow the order in which the struct declares its members, so a
    // new row goes to the same place in both. Section and key may repeat as long as the store
    // differs: versionsnr and benutzerversionsnr both use VersionsNr in Allgemein, one in System
    // and the other in User, and their first arguments stay distinct. Changing a store, section or
    // key makes the row look in another place, so a value saved under the former one is no longer
    // found. Rows that end after the description, like updatecheckauto, leave type and default to
    // setting().
    static const AppSettingDefs d{
        .rechnungen = setting("txtRechnungen", St::System, dat, "Rechnungen", "Rechnungen (OFF: ausgeschaltet)", Ty::Text, ""),
        .essen = setting("txtEssen", St::System, dat, "Essen", "Essen (ON: eingeschaltet)", Ty::Text, ""),
        .singledb = setting("txtSingleDB", St::System, all, "SingleDB", "Eine Datenbank für alle Mandanten (ON)", Ty::Text, ""),
        .singlesd = setting("txtSingleSD", St::System, all, "SingleSD", "Gemeinsame Stammdaten der Mandanten (ON)", Ty::Text, ""),
        .mailserver = setting("txtMailServer", St::System, "EMail", "MailServer", "Mailserver", Ty::Text, ""),
        .mailpassword = setting("txtMailPassword", St::System, "EMail", "Password", "Kennwort des Mailservers", Ty::Text, "").unlogged(),
        .mailusername = setting("txtMailUsername", St::System, "EMail", "Username", "Benutzername des Mailservers", Ty::Text, ""),
        .mailreplyto = setting("txtMailReplyTo", St::System, "EMail", "ReplyTo", "Antwortadresse", Ty::Text, ""),
        .mailsenderemail = setting("txtMailSenderEMail", St::System, "EMail", "SenderEMail", "Absenderadresse", Ty::Text, ""),
        .mailsendername = setting("txtMailSenderName", St::System, "EMail", "SenderName", "Absendername", Ty::Text, ""),
        .mailport = setting("txtMailPort", St::System, "EMail", "Port", "Port des Mailservers", Ty::Text, ""),
        .mailssl = setting("txtMailSSL", St::System, "EMail", "SSL", "Verschlüsselte Verbindung (1)", Ty::Text, ""),
        .mailcafile = setting("txtMailCAFile", St::System, "EMail", "CAFile", "Zertifikate der Zertifizierungsstellen", Ty::Text, ""),
        .qarnkundenportal = setting("txtQarnKundenportal", St::System, "Qarn", "Kundenportal", "Adresse des Kundenportals", Ty::Text, ""),
        .qarnmorvek = setting("txtQarnMORVEK", St::System, "Qarn", "MORVEK", "Adresse von MORVEK", Ty::Text, ""),
        .dienstplan = setting("txtDienstPlan", St::System, all, "DienstPlan", "Dienstplan (OFF: ausgeschaltet)", Ty::Text, ""),
        .aufgaben = setting("txtAufgaben", St::System, all, "Aufgaben", "Aufgaben (OFF: ausgeschaltet)", Ty::Text, ""),
        .farbschema = setting("txtFarbschema", St::User, all, "Farbschema", "Farbschema", Ty::Number, 0),
        .farben = setting("txtFarben", St::User, all, "Farben", "Farbschema", Ty::Number, 0),
        .rahmenanzeigen = setting("chbRahmenAnzeigen", St::User, all, "RahmenAnzeigen", "Rahmen um das aktive Eingabefeld", Ty::Switch, true),
        .xrechnungbibliothek = setting("txtXRechnungBibliothek", St::System, "XRechnung", "Bibliothek", "Bibliothek der elektronischen Rechnungen",
                Ty::Text, ""),
        .dokuframework = setting("txtDokuFramework", St::System, "Dokumentation", "Framework", "Hilfe des Rahmenprogramms", Ty::Text, ""),
        .dokuprogramm = setting("txtDokuProgramm", St::System, "Dokumentation", "Programm", "Hilfe des Programms", Ty::Text, ""),
        .netzwerkpfad = setting("txtNetzwerkPfad", St::Workstation, all, "NetzwerkPfad", "Gemeinsames Netzwerkverzeichnis", Ty::Text, ""),
        .systeminipfad = setting("txtSystemIniPfad", St::Workstation, all, "SystemIniPfad", "Ordner der Systemeinstellungen", Ty::Text, ""),
        .gruppenpfad = setting("txtGruppenPfad", St::Workstation, all, "GruppenPfad", "Ordner der Mandantengruppe", Ty::Text, ""),
        .benutzerpfad = setting("txtBenutzerPfad", St::Workstation, all, "BenutzerPfad", "Ordner der Benutzer", Ty::Text, ""),
        .benutzertemppfad = setting("txtBenutzerTempPfad", St::Workstation, all, "BenutzerTempPfad", "Temporärer Ordner", Ty::Text, ""),
        .altreportpfad = setting("txtAltReportPfad", St::Workstation, all, "AltReportPfad", "Ordner eigener Berichte", Ty::Text, ""),
        .schluesseldatei = setting("txtSchluesseldatei", St::Workstation, all, "Schluesseldatei", "Schlüsseldatei der Installation", Ty::Text, ""),
        .festerdokumentenpfad = setting("txtFesterDokumentenPfad", St::Workstation, all, "FesterDokumentenPfad", "Fester Dokumentenordner",
                Ty::Text, ""),
        .clientsysdef = setting("chbClientSysdef", St::System, dat, "ClientSysdef", "Mandantendefinitionen beim Programm", Ty::Switch, true),
        .standarddokumentvorlagenpfad = setting("txtStandardDokumentvorlagenPfad", St::System, all, "StandardDokumentvorlagenPfad",
                "Ordner der Standarddokumentvorlagen", Ty::Text, ""),
        .updateserver = setting("txtUpdateServer", St::System, all, "UpdateServer", "Update-Server", Ty::Text, ""),
        .webupdate = setting("chbWebUpdate", St::System, all, "WebUpdate", "Nach Updates suchen", Ty::Switch, true),
        .versionsnr = setting("txtVersionsNr", St::System, all, "VersionsNr", "Installierte Version", Ty::Text, ""),
        .benutzerversionsnr = setting("txtBenutzerVersionsNr", St::User, all, "VersionsNr", "Version des Benutzers", Ty::Text, ""),
        .letzterupdatecheck = setting("txtLetzterUpdateCheck", St::Group, all, "LetzterUpdateCheck", "Letzte Update-Suche", Ty::Text, ""),
        .updatecheckauto = setting("chbUpdateCheckAuto", St::Group, all, "UpdateCheckAuto", "Update-Suche ohne Nachfrage"),
        .waehrungszeichen = setting("txtWaehrungsZeichen", St::Group, all, "WaehrungsZeichen", "Währungszeichen", Ty::Text, "EUR"),
        .zeittrennzeichen = setting("txtZeitTrennzeichen", St::Group, all, "ZeitTrennzeichen", "Zeittrennzeichen", Ty::Text, "D"),
        .winwordversion = setting("txtWinWordVersion", St::User, all, "WinWordVersion", "Version der Textverarbeitung", Ty::Text, ""),
        .inserttextbsatprompt = setting("chbInsertTextBSAtPrompt", St::User, all, "InsertTextBSAtPrompt", "Textbausteine an der Eingabestelle"),
        .adrleerzort = setting("chbAdrLeerzOrt", St::User, "Adressen", "AdrLeerzOrt", "Leerzeile vor dem Ort"),
        .showtaskonstart = setting("chbShowTaskOnStart", St::User, dat, "ShowTaskOnStart", "Fällige Aufgaben beim Start", Ty::Switch, true),
        .showtaskonmanchange = setting("chbShowTaskOnManChange", St::User, dat, "ShowTaskOnManChange", "Fällige Aufgaben beim Mandantenwechsel"),
        .dateshortcuts = setting("chbDateShortcuts", St::User, all, "DateShortcuts", "Kürzel bei Datumseingaben", Ty::Switch, true),
        .officeauswahl = setting("chbOfficeAuswahl", St::Workstation, all, "OfficeAuswahl", "Office-Programme am Arbeitsplatz wählen"),
        .mariaehimmelfahrt = setting("chbMariaeHimmelfahrtSystem", St::System, cal, "MariaeHimmelfahrt", "Mariä Himmelfahrt (15. August)",
                Ty::Switch, true),
        .friedensfest = setting("chbFriedensfestSystem", St::System, cal, "Friedensfest", "Friedensfest (8. August)"),
        .mariaehimmelfahrtgruppe = setting("chbMariaeHimmelfahrtGruppe", St::Group, cal, "MariaeHimmelfahrt", "Mariä Himmelfahrt (15. August)"),
        .friedensfestgruppe = setting("chbFriedensfestGruppe", St::Group, cal, "Friedensfest", "Friedensfest (8. August)"),
        .logpfad = setting("txtLogPfad", St::Group, all, "LogPfad", "Ordner der Protokolldateien", Ty::Text, ""),
        .vorlagenpfad = setting("txtVorlagenPfad", St::Group, all, "VorlagenPfad", "Ordner der Vorlagen", Ty::Text, ""),
        .dokumentenarchiv = setting("txtDokumentenArchiv", St::Group, all, "DokumentenArchiv", "Ordner des Dokumentenarchivs", Ty::Text, ""),
        .standardexportpfad = setting("txtStandardExportPfad", St::Group, all, "StandardExportPfad", "Standard-Exportordner", Ty::Text, ""),
        .letztebereinigung = setting("txtDatenbereinigung", St::Group, "Datenbereinigung", "M", "Letzte Datenbereinigung", Ty::Text, ""),
        .ausgabeverzeichnis = setting("txtAusgabeverzeichnis", St::User, all, "Ausgabeverzeichnis", "Ausgabeverzeichnis", Ty::Text, ""),
    };
    // clang-format on
    return d;
}

namespace {

// Every row, in the order of the table; the check below fails to compile when one is left out or
// named twice.
constexpr SettingDef AppSettingDefs::*kRows[] = {&AppSettingDefs::rechnungen,
                                                 &AppSettingDefs::essen,
                                                 &AppSettingDefs::singledb,
                                                 &AppSettingDefs::singlesd,
                                                 &AppSettingDefs::mailserver,
                                                 &AppSettingDefs::mailpassword,
                                                 &AppSettingDefs::mailusername,
                                                 &AppSettingDefs::mailreplyto,
                                                 &AppSettingDefs::mailsenderemail,
                                                 &AppSettingDefs::mailsendername,
                                                 &AppSettingDefs::mailport,
                                                 &AppSettingDefs::mailssl,
                                                 &AppSettingDefs::mailcafile,
                                                 &AppSettingDefs::qarnkundenportal,
                                                 &AppSettingDefs::qarnmorvek,
                                                 &AppSettingDefs::dienstplan,
                                                 &AppSettingDefs::aufgaben,
                                                 &AppSettingDefs::farbschema,
                                                 &AppSettingDefs::farben,
                                                 &AppSettingDefs::rahmenanzeigen,
                                                 &AppSettingDefs::xrechnungbibliothek,
                                                 &AppSettingDefs::dokuframework,
                                                 &AppSettingDefs::dokuprogramm,
                                                 &AppSettingDefs::netzwerkpfad,
                                                 &AppSettingDefs::systeminipfad,
                                                 &AppSettingDefs::gruppenpfad,
                                                 &AppSettingDefs::benutzerpfad,
                                                 &AppSettingDefs::benutzertemppfad,
                                                 &AppSettingDefs::altreportpfad,
                                                 &AppSettingDefs::schluesseldatei,
                                                 &AppSettingDefs::festerdokumentenpfad,
                                                 &AppSettingDefs::clientsysdef,
                                                 &AppSettingDefs::standarddokumentvorlagenpfad,
                                                 &AppSettingDefs::updateserver,
                                                 &AppSettingDefs::webupdate,
                                                 &AppSettingDefs::versionsnr,
                                                 &AppSettingDefs::benutzerversionsnr,
                                                 &AppSettingDefs::letzterupdatecheck,
                                                 &AppSettingDefs::updatecheckauto,
                                                 &AppSettingDefs::waehrungszeichen,
                                                 &AppSettingDefs::zeittrennzeichen,
                                                 &AppSettingDefs::winwordversion,
                                                 &AppSettingDefs::inserttextbsatprompt,
                                                 &AppSettingDefs::adrleerzort,
                                                 &AppSettingDefs::showtaskonstart,
                                                 &AppSettingDefs::showtaskonmanchange,
                                                 &AppSettingDefs::dateshortcuts,
                                                 &AppSettingDefs::officeauswahl,
                                                 &AppSettingDefs::mariaehimmelfahrt,
                                                 &AppSettingDefs::friedensfest,
                                                 &AppSettingDefs::mariaehimmelfahrtgruppe,
                                                 &AppSettingDefs::friedensfestgruppe,
                                                 &AppSettingDefs::logpfad,
                                                 &AppSettingDefs::vorlagenpfad,
                                                 &AppSettingDefs::dokumentenarchiv,
                                                 &AppSettingDefs::standardexportpfad,
                                                 &AppSettingDefs::letztebereinigung,
                                                 &AppSettingDefs::ausgabeverzeichnis};
// Evaluated by the compiler, which is why kRows has to be constexpr. It compares kRows with the
// struct and not with the initialisers in appSettingDefs(), so a new setting takes three edits:
// the member in the struct, its row in the table and its entry in kRows. The check guards the last
// of these only; the row with its store, key and default has to be written with the same care.
static_assert(everyMemberOnce(kRows), "kRows does not name every member of AppSettingDefs once");

// Nothing reads kJoined; it exists so that its initialisation calls joinSettingTables while the
// program's static objects are set up, hence maybe_unused. The table is passed as a lambda and not
// as a finished list, which leaves it to the receiver when the rows are fetched. That works at any
// point of the startup: appSettingDefs() builds its static on first use, and kRows is a
// compile-time constant, so neither depends on the order in which source files are initialised.
[[maybe_unused]] const bool kJoined =
    joinSettingTables(QStringLiteral("AppSettingDefs"), [] { return appSettingDefs().all(); });

} // namespace

// kRows holds member pointers, not objects, so the list is formed for whichever AppSettingDefs the
// method is called on. The result consists of pointers and not of copies, so the object should
// outlive the list; the static one from appSettingDefs() does. A setting absent from kRows would
// be absent here too, and with it from the joined tables, which is what the compile-time check
// prevents.
QList<const SettingDef *> AppSettingDefs::all() const
{
    return settingRows(*this, kRows);
}

// Creates a short-lived IniRows over m_ini for each call, so nothing is remembered here between
// two reads; the definition alone tells which row is meant.
QString IniStores::text(const SettingDef &d) const
{
    return IniRows(m_ini).text(d, QString());
}

// Goes through IniRows like text(), so both find a setting by the same definition. The method can
// be const because the object itself does not change, only what lies behind m_ini. The result is
// passed on as it comes, without a message, so a caller that cares about a failed write has to
// look at it.
bool IniStores::write(const SettingDef &d, const Value &v) const
{
    return IniRows(m_ini).write(d, v);
}

// Blanks around the value and its case do not matter: " on " counts as ON. Anything else, such as
// 1 or an empty text, is false. This suits settings that are off until somebody turns them on,
// like essen, whose default is empty.
bool settingOn(const SettingDef &d, const SettingStores &stores)
{
    return settingValue(d, stores).toString().trimmed().toUpper() == u"ON";
}

// Not the opposite of settingOn(): for an empty or unknown value both return false. Which one to
// ask therefore decides how an unset setting behaves. rechnungen has an empty default, so
// settingOff() gives false and the feature stays on until OFF is entered; asking !settingOn()
// instead would switch it off wherever nothing was entered.
bool settingOff(const SettingDef &d, const SettingStores &stores)
{
    return settingValue(d, stores).toString().trimmed().toUpper() == u"OFF";
}

} // namespace kita
