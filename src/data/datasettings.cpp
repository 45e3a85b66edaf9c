/*
 * Builds one fixed table describing the settings of the data layer: the database connection, the
 * development connection, the ODBC reader, the state of the bank code directory and a migration
 * entry. dataSettingDefs() creates the table on first use and hands out the same object
 * afterwards. A list of member pointers fixes the order in which all() walks its rows, and a
 * compile-time check ties that list to the struct. During static initialisation the table is also
 * registered under its type name, through a function that fetches the rows. The code here
 * describes settings; it reads and writes no stored values.
 */
#include "data/datasettings.h"

namespace kita {

// The returned reference stays valid until static destruction, so callers may keep it or the
// address of a row. Because the table is a local static, a caller running during another file's
// static initialisation still gets a fully built one, and concurrent first calls build it once.
const DataSettingDefs &dataSettingDefs()
{
    using St = SettingStore;
    using Ty = SettingType;
    // clang-format off
    const QString odbc = "ODBC-Connection", dev = "DevSQL-Connection";
    // The initialisers must stand in the order in which the struct declares its members, or this
    // does not compile. A row is told apart by store, section and key together: conndriver and
    // driver both use "Driver" under "ODBC-Connection", but the first lies in the System store and
    // the second in the Workstation store. Changing any of the three therefore points the row at a
    // different stored entry. log and flc name no type or default and take those that setting()
    // supplies.
    static const DataSettingDefs d{
        .sqldbms = setting("txtSQLDBMS", St::System, odbc, "SQLDBMS", "Art des SQL-Servers", Ty::Text, ""),
        .server = setting("txtServer", St::System, odbc, "Server", "SQL-Server", Ty::Text, ""),
        .par1 = setting("txtPar1", St::System, odbc, "Par1", "Anmeldung (verschlüsselt)", Ty::Text, ""),
        .par2 = setting("txtPar2", St::System, odbc, "Par2", "ODBC-Treiber (verschlüsselt)", Ty::Text, ""),
        .par3 = setting("txtPar3", St::System, odbc, "Par3", "Benutzer (verschlüsselt)", Ty::Text, ""),
        .par4 = setting("txtPar4", St::System, odbc, "Par4", "Kennwort (verschlüsselt)", Ty::Text, ""),
        .par5 = setting("txtPar5", St::System, odbc, "Par5", "Datenbank (verschlüsselt)", Ty::Text, ""),
        .par6 = setting("txtPar6", St::System, odbc, "Par6", "Option des Treibers (verschlüsselt)", Ty::Text, ""),
        .conndriver = setting("txtConnDriver", St::System, odbc, "Driver", "ODBC-Treiber der Verbindung", Ty::Text, ""),
        .uid = setting("txtUID", St::System, odbc, "UID", "Benutzer", Ty::Text, ""),
        .pwd = setting("txtPWD", St::System, odbc, "PWD", "Kennwort", Ty::Text, "").unlogged(),
        .database = setting("txtDatabase", St::System, odbc, "Database", "Datenbank", Ty::Text, ""),
        .option = setting("txtOption", St::System, odbc, "Option", "Option des Treibers", Ty::Text, ""),
        .dsn = setting("txtDSN", St::System, odbc, "DSN", "Datenquelle", Ty::Text, ""),
        .port = setting("txtPort", St::System, odbc, "Port", "Port", Ty::Text, ""),
        .mode = setting("txtMode", St::System, odbc, "Mode", "Modus", Ty::Text, ""),
        .sqlmode = setting("txtSQLMode", St::System, odbc, "SQLMode", "SQL-Modus", Ty::Text, ""),
        .log = setting("chbLog", St::System, odbc, "Log", "Protokoll der Verbindung"),
        .flc = setting("chbFLC", St::System, odbc, "FLC", "Feldnamen in Kleinbuchstaben"),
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
        .bankverzeichnisstand = setting("txtBankverzeichnisStand", St::System, "Bankleitzahlen", "Stand", "Stand des Bankleitzahlenverzeichnisses",
                Ty::Text, ""),
        .migrationpar = setting("txtMigrationPAR", St::System, odbc, "PAR", "Verbindungsangabe (verschlüsselt)", Ty::Text, ""),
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
                                                  &DataSettingDefs::par2,
                                                  &DataSettingDefs::par3,
                                                  &DataSettingDefs::par4,
                                                  &DataSettingDefs::par5,
                                                  &DataSettingDefs::par6,
                                                  &DataSettingDefs::conndriver,
                                                  &DataSettingDefs::uid,
                                                  &DataSettingDefs::pwd,
                                                  &DataSettingDefs::database,
                                                  &DataSettingDefs::option,
                                                  &DataSettingDefs::dsn,
                                                  &DataSettingDefs::port,
                                                  &DataSettingDefs::mode,
                                                  &DataSettingDefs::sqlmode,
                                                  &DataSettingDefs::log,
                                                  &DataSettingDefs::flc,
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
                                                  &DataSettingDefs::devoption,
                                                  &DataSettingDefs::bankverzeichnisstand,
                                                  &DataSettingDefs::migrationpar};
// A new setting needs its member, its initialiser in dataSettingDefs() and its entry in kRows.
// This check covers the entries of kRows, not the initialisers or the order of the entries.
static_assert(everyMemberOnce(kRows), "kRows does not name every member of DataSettingDefs once");

// The initialiser is run for its effect; the bool only gives the call a place at namespace scope,
// and nothing here reads it. The lambda captures nothing and goes through dataSettingDefs(), so it
// can be called at any time, even before main: the table is built on demand and kRows is a
// compile-time constant.
[[maybe_unused]] const bool kJoined =
    joinSettingTables(QStringLiteral("DataSettingDefs"), [] { return dataSettingDefs().all(); });

} // namespace

// Gives the rows in the order of kRows, so sqldbms comes first and migrationpar last.
QList<const SettingDef *> DataSettingDefs::all() const
{
    // The pointers refer to members of this very object, so a list taken from a copy must not
    // outlive that copy; one taken from dataSettingDefs() has no such limit while the program
    // runs.
    return settingRows(*this, kRows);
}

} // namespace kita
