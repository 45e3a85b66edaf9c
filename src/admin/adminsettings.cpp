/*
 * Builds the table of ini entries that the administration reads and joins it to the program's
 * setting tables. The table is a local static: its rows are made on the first call of
 * adminSettingDefs(), and later calls return the same object, so pointers to rows stay valid until
 * the statics are destroyed at exit. A second list names the rows as member pointers; all() uses
 * it to hand them out, and a compile-time check keeps it in step with the struct.
 */
#include "admin/adminsettings.h"

namespace kita {

const AdminSettingDefs &adminSettingDefs()
{
    using St = SettingStore;
    using Ty = SettingType;
    // clang-format off
    const QString all = "Allgemein", dat = "Daten";
    // Designated initialisers must follow the order of declaration in AdminSettingDefs, so a new
    // entry takes the same place here as there. The two "chb" rows pass neither type nor default
    // value and take what setting() provides for them.
    static const AdminSettingDefs d{
        .autobackuppfad = setting("txtAutoBackupPfad", St::User, all, "AutoBackupPfad", "Ordner der automatischen Sicherung", Ty::Text, ""),
        .autobackup = setting("txtAutoBackup", St::User, all, "AutoBackup", "Automatische Sicherung (OFF: aus)", Ty::Text, ""),
        .adminautobackup = setting("txtAdminAutoBackup", St::System, all, "AdminAutoBackup", "Automatische Sicherung des Administrators (ON: an)",
                Ty::Text, ""),
        .letzteraufruf = setting("txtLetzterAufruf", St::Group, all, "LetzterAufruf", "Letzter Programmstart", Ty::Text, ""),
        .restorepasswort = setting("txtRestorePasswort", St::System, all, "RestorePasswort", "Kennwort der Sicherungen", Ty::Text, ""),
        .bereinigewarteliste = setting("chbBereinigeWarteliste", St::System, dat, "BereinigeWarteliste", "Warteliste bereinigen"),
        .mandantengruppen = setting("chbMandantengruppen", St::System, dat, "Mandantengruppen", "Mandantengruppen"),
        .sicherungsverzeichnis = setting("txtSicherungsverzeichnis", St::User, all, "Sicherungsverzeichnis", "Sichern in Verzeichnis",
                Ty::Text, ""),
        .restoreverzeichnis = setting("txtRestoreverzeichnis", St::User, all, "Restoreverzeichnis", "Name der Sicherungsdatei", Ty::Text, ""),
        .restorepfad = setting("txtRestorepfad", St::User, all, "Restorepfad", "Ordner der letzten Wiederherstellung", Ty::Text, ""),
        .importpfad = setting("txtImportpfad", St::User, all, "Importpfad", "Ordner des letzten Einrichtungsimports", Ty::Text, ""),
        .lastinipfad = setting("txtLastIniPfad", St::User, "Import", "LastIniPfad", "Ordner der zuletzt verglichenen INI-Datei", Ty::Text, ""),
    };
    // clang-format on
    return d;
}

namespace {

// Every row, in the order of the table; the check below fails to compile when one is left out or
// named twice.
constexpr SettingDef AdminSettingDefs::*kRows[] = {
    &AdminSettingDefs::autobackuppfad,     &AdminSettingDefs::autobackup,
    &AdminSettingDefs::adminautobackup,    &AdminSettingDefs::letzteraufruf,
    &AdminSettingDefs::restorepasswort,    &AdminSettingDefs::bereinigewarteliste,
    &AdminSettingDefs::mandantengruppen,   &AdminSettingDefs::sicherungsverzeichnis,
    &AdminSettingDefs::restoreverzeichnis, &AdminSettingDefs::restorepfad,
    &AdminSettingDefs::importpfad,         &AdminSettingDefs::lastinipfad};
static_assert(everyMemberOnce(kRows), "kRows does not name every member of AdminSettingDefs once");

// The variable exists for its initialiser: the call runs while the static objects of this source
// file are set up, and nothing reads the result.
[[maybe_unused]] const bool kJoined =
    joinSettingTables(QStringLiteral("AdminSettingDefs"), [] { return adminSettingDefs().all(); });

} // namespace

QList<const SettingDef *> AdminSettingDefs::all() const
{
    return settingRows(*this, kRows);
}

} // namespace kita
