#include "data/datasettings.h"

namespace kita {

const DataSettingDefs &dataSettingDefs()
{
    using St = SettingStore;
    using Ty = SettingType;
    // clang-format off
    const QString odbc = "ODBC-Connection", dev = "DevSQL-Connection";
    static const DataSettingDefs d{
        .sqldbms = setting("txtSQLDBMS", St::System, odbc, "SQLDBMS", "Art des SQL-Servers", Ty::Text, ""),
        .server = setting("txtServer", St::System, odbc, "Server", "SQL-Server", Ty::Text, ""),
        .par1 = setting("txtPar1", St::System, odbc, "Par1", "Anmeldung (verschlüsselt)", Ty::Text, ""),
        .driver = setting("txtDriver", St::Workstation, odbc, "Driver", "ODBC-Treiber", Ty::Text, ""),
        .queryuid = setting("txtQueryUID", St::System, odbc, "QueryUID", "Benutzer der Abfragen", Ty::Text, ""),
        .querypwd = setting("txtQueryPWD", St::System, odbc, "QueryPWD", "Kennwort der Abfragen (verschlüsselt)", Ty::Text, ""),
        .readerconnectionstring = setting("txtConnectionString", St::System, "ODBC-Reader", "ConnectionString", "Verbindung des ODBC-Lesers",
                Ty::Text, ""),
        .devdriver = setting("txtDevDriver", St::Workstation, dev, "Driver", "ODBC-Treiber", Ty::Text, "{MySQL ODBC 3.51 Driver}"),
        .devserver = setting("txtDevServer", St::Workstation, dev, "Server", "Server", Ty::Text, "localhost"),
        .devsocket = setting("txtDevSocket", St::Workstation, dev, "Socket", "Socket", Ty::Text, ""),
        .devuid = setting("txtDevUID", St::Workstation, dev, "UID", "Benutzer", Ty::Text, "diva"),
        .devpwd = setting("txtDevPWD", St::Workstation, dev, "PWD", "Kennwort (verschlüsselt)", Ty::Text, ""),
        .devdatabase = setting("txtDevDatabase", St::Workstation, dev, "Database", "Datenbank", Ty::Text, "dgwtshsold"),
        .devoption = setting("txtDevOption", St::Workstation, dev, "Option", "Option des Treibers", Ty::Text, "16387"),
    };
    // clang-format on
    return d;
}

namespace {

// Every row, in the order of the table; the check below fails to compile when one is left out or
// named twice.
constexpr SettingDef DataSettingDefs::*kRows[] = {&DataSettingDefs::sqldbms,
                                                  &DataSettingDefs::server,
                                                  &DataSettingDefs::par1,
                                                  &DataSettingDefs::driver,
                                                  &DataSettingDefs::queryuid,
                                                  &DataSettingDefs::querypwd,
                                                  &DataSettingDefs::readerconnectionstring,
                                                  &DataSettingDefs::devdriver,
                                                  &DataSettingDefs::devserver,
                                                  &DataSettingDefs::devsocket,
                                                  &DataSettingDefs::devuid,
                                                  &DataSettingDefs::devpwd,
                                                  &DataSettingDefs::devdatabase,
                                                  &DataSettingDefs::devoption};
static_assert(everyMemberOnce(kRows), "kRows does not name every member of DataSettingDefs once");

[[maybe_unused]] const bool kJoined =
    joinSettingTables(QStringLiteral("DataSettingDefs"), [] { return dataSettingDefs().all(); });

} // namespace

QList<const SettingDef *> DataSettingDefs::all() const
{
    return settingRows(*this, kRows);
}

} // namespace kita
