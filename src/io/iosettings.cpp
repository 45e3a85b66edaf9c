/*
 * Defines the one table of ini entries for uploads and import procedures and joins it to the
 * application's setting tables. ioSettingDefs() builds the table at its first call, kRows lists
 * its members for all(), and kJoined hands all() on while the program's static objects are
 * initialised. A new entry therefore needs a member in the struct, an initialiser here and a line
 * in kRows.
 */
#include "io/iosettings.h"

namespace kita {

// Every row is declared as text with an empty default, the port and the TLS and passive switches
// included, so a reader has to convert the value itself. Rows that hold a user or a password carry
// unlogged(); a new row with a login needs it too.
const IoSettingDefs &ioSettingDefs()
{
    using St = SettingStore;
    using Ty = SettingType;
    // clang-format off
    const QString upload = "Upload", import = "Import";
    // The initialisers must stand in the order in which the struct declares its members, or they
    // do not compile. Being a local static, the table is ready even when kJoined asks for it
    // before main.
    static const IoSettingDefs d{
        .url = setting("txtUploadURL", St::System, upload, "URL", "Adresse", Ty::Text, ""),
        .par3 = setting("txtUploadPar3", St::System, upload, "Par3", "Verzeichnis (verschlüsselt)", Ty::Text, ""),
        .server = setting("txtUploadServer", St::System, upload, "Server", "Server", Ty::Text, ""),
        .proxy = setting("txtUploadProxy", St::System, upload, "Proxy", "FTP-Proxy", Ty::Text, ""),
        .proxyportnr = setting("txtUploadProxyPortNr", St::System, upload, "ProxyPortNr", "Port", Ty::Text, ""),
        .initdir = setting("txtUploadInitDir", St::System, upload, "InitDir", "Startverzeichnis", Ty::Text, ""),
        .passiv = setting("txtUploadPassiv", St::System, upload, "Passiv", "Passives FTP", Ty::Text, ""),
        .explicittls = setting("txtUploadExplicitTLS", St::System, upload, "ExplicitTLS", "Explizites TLS", Ty::Text, ""),
        .ftps = setting("txtUploadFTPS", St::System, upload, "FTPS", "Implizites TLS (FTPS)", Ty::Text, ""),
        .cafile = setting("txtUploadCAFile", St::System, upload, "CAFile", "Zertifikate der Zertifizierungsstellen", Ty::Text, ""),
        .par10 = setting("txtUploadPar10", St::System, upload, "Par10", "Benutzer (verschlüsselt)", Ty::Text, "").unlogged(),
        .par9 = setting("txtUploadPar9", St::System, upload, "Par9", "Kennwort (verschlüsselt)", Ty::Text, "").unlogged(),
        .ftpuser = setting("txtUploadFTPUser", St::System, upload, "FTPUser", "Benutzer", Ty::Text, "").unlogged(),
        .ftppassw = setting("txtUploadFTPPassw", St::System, upload, "FTPPassw", "Kennwort", Ty::Text, "").unlogged(),
        .init1 = setting("txtUploadInit1", St::System, upload, "Init1", "Benutzer (verschlüsselt)", Ty::Text, "").unlogged(),
        .init2 = setting("txtUploadInit2", St::System, upload, "Init2", "Kennwort (verschlüsselt)", Ty::Text, "").unlogged(),
        .quellpfad = setting("txtImportQuellPfad", St::System, import, "QuellPfad", "Quellpfad", Ty::Text, ""),
        .zielpfad = setting("txtImportZielPfad", St::System, import, "ZielPfad", "Zielpfad", Ty::Text, ""),
    };
    // clang-format on
    return d;
}

namespace {

// Every row, in the order of the table; the check below fails to compile when one is left out or
// named twice.
constexpr SettingDef IoSettingDefs::*kRows[] = {
    &IoSettingDefs::url,     &IoSettingDefs::par3,        &IoSettingDefs::server,
    &IoSettingDefs::proxy,   &IoSettingDefs::proxyportnr, &IoSettingDefs::initdir,
    &IoSettingDefs::passiv,  &IoSettingDefs::explicittls, &IoSettingDefs::ftps,
    &IoSettingDefs::cafile,  &IoSettingDefs::par10,       &IoSettingDefs::par9,
    &IoSettingDefs::ftpuser, &IoSettingDefs::ftppassw,    &IoSettingDefs::init1,
    &IoSettingDefs::init2,   &IoSettingDefs::quellpfad,   &IoSettingDefs::zielpfad,
};
static_assert(everyMemberOnce(kRows), "kRows does not name every member of IoSettingDefs once");

// The value itself is not read; the variable exists so that its initialiser runs the joining. The
// table is passed as a function rather than as a finished list.
[[maybe_unused]] const bool kJoined =
    joinSettingTables(QStringLiteral("IoSettingDefs"), [] { return ioSettingDefs().all(); });

} // namespace

// The list holds pointers, not copies, so the object it is called on must outlive the list; the
// static one from ioSettingDefs() does.
QList<const SettingDef *> IoSettingDefs::all() const
{
    return settingRows(*this, kRows);
}

} // namespace kita
