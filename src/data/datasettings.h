#pragma once

#include "app/settings.h"

namespace kita {

// The entries of [ODBC-Connection] and [ODBC-Reader] that the connection to the SQL server reads,
// one row each; a connection reads them from the ini it was given. Every connection keeps the
// entries of its own section under the same keys as [ODBC-Connection] (read with in()).
struct DataSettingDefs
{
    // The server's kind ("MSSQL" or MySQL), its address and the encrypted login (the system's).
    SettingDef sqldbms, server, par1;
    // The connection's own section: the rest of the encrypted login (driver, user, password,
    // database, the driver's option); the same in plain text where Par1 is empty (its server is
    // the row above); the data source, port, mode and SQL mode; its log and lower-case field names.
    SettingDef par2, par3, par4, par5, par6, conndriver, uid, pwd, database, option, dsn, port, mode, sqlmode,
        log, flc;
    // The workstation's own ODBC driver, in place of the program's.
    SettingDef driver;
    // The login of read-only queries (the password encrypted), and the string of the ODBC reader.
    SettingDef queryuid, querypwd, readerconnectionstring;
    // The developer's own MySQL connection ([DevSQL-Connection] of the workstation): driver, server,
    // local socket, login (the password encrypted), database and the driver's option.
    SettingDef devdriver, devserver, devsocket, devuid, devpwd, devdatabase, devoption;
    // The date of the bank directory read in last (yyyy-mm-dd), kept in the system folder's
    // bankverzeichnis.ini beside the directory's table.
    SettingDef bankverzeichnisstand;

    // A connection's six entries PAR1 to PAR6 (server, driver, user, password, database, option) as the
    // migration to the SQL server keeps them, encrypted, in the connection's own section: read keyed().
    SettingDef migrationpar;

    QList<const SettingDef *> all() const;
};

const DataSettingDefs &dataSettingDefs();

} // namespace kita
