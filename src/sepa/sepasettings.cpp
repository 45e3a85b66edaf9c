/*
 * Describes the settings of SEPA collections, payment files and the SFTP peer as one table of
 * rows, and reads and writes single entries by such a row. A row names its store; scopeOf() and
 * iniOf() turn that store into an ini profile, and sepaText(), sepaFlag() and storeSepa() work on
 * that profile. The table is built once and shared by reference. A second list, kRows, names the
 * same members so that all() can walk them, and the table is joined to the program's other setting
 * tables during static initialisation.
 */
#include "sepa/sepasettings.h"

#include "util/appcontext.h"

namespace kita {

namespace {

using St = SettingStore;
using Ty = SettingType;

// Stores without a case of their own end in the group ini, so a store added to SettingStore reads
// and writes there until it gets a case here.
IniScope scopeOf(SettingStore s)
{
    switch (s) {
    case St::System:
        return IniScope::System;
    case St::Workstation:
        return IniScope::Workstation;
    case St::User:
        return IniScope::User;
    default:
        return IniScope::Group;
    }
}

// The profile is asked for anew on each access and not kept, so a caller gets whatever the
// application context holds at that moment.
const IniProfile &iniOf(SettingStore s)
{
    return appContext().ini(scopeOf(s));
}

} // namespace

// The function's static is built on the first call and lives until the program ends, so references
// to it and to its rows may be kept. The designated initialisers must stand in the order in which
// the struct declares its members. The default of dtapfadzentral is given as a function, because
// the group folder comes from the application context.
const SepaSettingDefs &sepaSettingDefs()
{
    // clang-format off
    static const SepaSettingDefs d{
        .einzeldateien = setting("chbEinzeldateien", St::Group, "SEPA", "Einzeldateien", "Eine Datei je Lastschriftart"),
        .createlocal = setting("txtCreateLocal", St::System, "SEPA", "CreateLocal", "Dateien lokal erstellen", Ty::Text, ""),
        .protokolldrucken = setting("chbProtokollDrucken", St::Group, "SEPA", "ProtokollDrucken", "Protokoll drucken"),
        .sepapfadkopie = setting("txtSEPAPfadKopie", St::Group, "SEPA", "SEPAPfadKopie", "Kopie der SEPA-Dateien in Ordner", Ty::Text, ""),
        .dateiname = setting("txtDateiname", St::Group, "SEPA", "Dateiname", "Dateiname der SEPA-Dateien", Ty::Text, ""),
        .painversion = setting("txtPAINVersion", St::Group, "SEPA", "PAINVersion", "PAIN-Version", Ty::Text, ""),
        .voraustage = setting("txtVorausTage", St::Group, "SEPA", "VorausTage", "Tage vor Fälligkeit", Ty::Text, ""),
        .vorlauftage = setting("txtVorlaufTage", St::Group, "SEPA", "VorlaufTage", "Vorlauftage", Ty::Text, ""),
        .adressenvz = setting("txtAdressenVZ", St::Group, "SEPA", "AdressenVZ", "Verwendungszweck der Adresslastschriften", Ty::Text, ""),
        .autonumparam = setting("txtAutoNumParam", St::System, "SEPA", "AutoNumParam", "Schema der Mandatsfolgenummern", Ty::Text, ""),
        .srzsenderid2 = setting("txtSRZSenderId2", St::System, "SEPA", "SRZSenderId2", "Absenderkennung (Bankleitzahl 2)", Ty::Text, ""),
        .srzsenderid48 = setting("txtSRZSenderId48", St::System, "SEPA", "SRZSenderId48", "Absenderkennung (Bankleitzahl 4 und 8)", Ty::Text, ""),
        .srzsenderid5 = setting("txtSRZSenderId5", St::System, "SEPA", "SRZSenderId5", "Absenderkennung (Bankleitzahl 5)", Ty::Text, ""),
        .srzsenderid69 = setting("txtSRZSenderId69", St::System, "SEPA", "SRZSenderId69", "Absenderkennung (Bankleitzahl 6 und 9)", Ty::Text, ""),
        .srzsenderid7 = setting("txtSRZSenderId7", St::System, "SEPA", "SRZSenderId7", "Absenderkennung (Bankleitzahl 7)", Ty::Text, ""),
        .dtapfad = setting("txtDTAPfad", St::User, "Allgemein", "DTAPfad", "Ordner der Zahlungsdateien", Ty::Text, ""),
        .dtapfadzentral = setting("txtDTAPfadZentral", St::Workstation, "Allgemein", "DTAPfadZentral", "Übergabeordner der zentralen Dateien",
                Ty::Text, "").defaultFrom([] { return Value(appContext().path(Folder::Group)); }),
        .dtadateiname = setting("txtDTADateiname", St::Workstation, "DTA", "Dateiname", "Dateiname der DTA-Dateien", Ty::Text, "DTAUS0.TXT"),
        .sftpport = setting("txtSepaSFTPPort", St::System, "SepaSFTP", "PAR1", "Port des SFTP-Servers", Ty::Text, ""),
        .sftpserver = setting("txtSepaSFTPServer", St::System, "SepaSFTP", "PAR2", "SFTP-Server", Ty::Text, "").unlogged(),
        .sftpordner = setting("txtSepaSFTPOrdner", St::System, "SepaSFTP", "PAR3", "Ordner auf dem Server", Ty::Text, "").unlogged(),
        .sftpuser = setting("txtSepaSFTPUser", St::System, "SepaSFTP", "PAR4", "Benutzer", Ty::Text, "").unlogged(),
        .sftppasswort = setting("txtSepaSFTPPasswort", St::System, "SepaSFTP", "PAR5", "Passwort", Ty::Text, "").unlogged(),
        .sftpschluessel = setting("txtSepaSFTPSchluessel", St::System, "SepaSFTP", "PAR6", "Schlüsseldatei", Ty::Text, "").unlogged(),
        .sftpschluesselpasswort = setting("txtSepaSFTPSchluesselPasswort", St::System, "SepaSFTP", "PAR7", "Passwort der Schlüsseldatei",
                Ty::Text, "").unlogged(),
    };
    // clang-format on
    return d;
}

namespace {

// Every row, in the order of the table; the check below fails to compile when one is left out or
// named twice.
constexpr SettingDef SepaSettingDefs::*kRows[] = {&SepaSettingDefs::einzeldateien,
                                                  &SepaSettingDefs::createlocal,
                                                  &SepaSettingDefs::protokolldrucken,
                                                  &SepaSettingDefs::sepapfadkopie,
                                                  &SepaSettingDefs::dateiname,
                                                  &SepaSettingDefs::painversion,
                                                  &SepaSettingDefs::voraustage,
                                                  &SepaSettingDefs::vorlauftage,
                                                  &SepaSettingDefs::adressenvz,
                                                  &SepaSettingDefs::autonumparam,
                                                  &SepaSettingDefs::srzsenderid2,
                                                  &SepaSettingDefs::srzsenderid48,
                                                  &SepaSettingDefs::srzsenderid5,
                                                  &SepaSettingDefs::srzsenderid69,
                                                  &SepaSettingDefs::srzsenderid7,
                                                  &SepaSettingDefs::dtapfad,
                                                  &SepaSettingDefs::dtapfadzentral,
                                                  &SepaSettingDefs::dtadateiname,
                                                  &SepaSettingDefs::sftpport,
                                                  &SepaSettingDefs::sftpserver,
                                                  &SepaSettingDefs::sftpordner,
                                                  &SepaSettingDefs::sftpuser,
                                                  &SepaSettingDefs::sftppasswort,
                                                  &SepaSettingDefs::sftpschluessel,
                                                  &SepaSettingDefs::sftpschluesselpasswort};
// A member added to the struct therefore needs two entries, its row in the table above and its
// pointer in kRows.
static_assert(everyMemberOnce(kRows), "kRows does not name every member of SepaSettingDefs once");

// The variable exists for its initialiser, which runs the call during static initialisation;
// nothing reads its value. The table is handed over as a function, so this line does not itself
// build it.
[[maybe_unused]] const bool kJoined =
    joinSettingTables(QStringLiteral("SepaSettingDefs"), [] { return sepaSettingDefs().all(); });

} // namespace

// Applies the member pointers of kRows to this object. The resulting pointers lead into the object
// and are good as long as it lives, which for sepaSettingDefs() is the whole run.
QList<const SettingDef *> SepaSettingDefs::all() const
{
    return settingRows(*this, kRows);
}

// The row's own default is not used here: the fallback passed is an empty text. For dtadateiname
// with System as further store, a blank workstation entry leads to the system's, and if that is
// blank too the result is "" and not the row's "DTAUS0.TXT".
QString sepaText(const SettingDef &d, std::initializer_list<SettingStore> further)
{
    QString v = IniRows(iniOf(d.store)).text(d, QString()).trimmed();
    // The test comes after trimming, so an entry of blanks counts as missing and the search goes
    // on; the first text found ends it.
    for (auto s = further.begin(); v.isEmpty() && s != further.end(); ++s)
        v = IniRows(iniOf(*s)).text(d, QString()).trimmed();
    return v;
}

// Unlike sepaText() this hands the row's default on and looks in no further store.
bool sepaFlag(const SettingDef &d)
{
    return IniRows(iniOf(d.store)).flag(d, d.def.toBool());
}

// Writes to the row's own store, even if the value shown to the user came from a further one. From
// then on a text that is not blank wins over the further stores in sepaText(), while a blank one
// lets them through again.
bool storeSepa(const SettingDef &d, const Value &v)
{
    return IniRows(iniOf(d.store)).write(d, v);
}

} // namespace kita
