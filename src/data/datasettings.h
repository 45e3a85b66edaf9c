#pragma once

#include "app/settings.h"

namespace kita {

// The entries of [ODBC-Connection] and [ODBC-Reader] that the connection to the SQL server reads
// beside its own section, one row each; a connection reads them from the ini it was given.
struct DataSettingDefs
{
    // The server's kind ("MSSQL" or MySQL), its address and the encrypted login (the system's).
    SettingDef sqldbms, server, par1;
    // The workstation's own ODBC driver, in place of the program's.
    SettingDef driver;
    // The login of read-only queries (the password encrypted), and the string of the ODBC reader.
    SettingDef queryuid, querypwd, readerconnectionstring;
    // The developer's own MySQL connection ([DevSQL-Connection] of the workstation): driver, server,
    // local socket, login (the password encrypted), database and the driver's option.
    SettingDef devdriver, devserver, devsocket, devuid, devpwd, devdatabase, devoption;

    QList<const SettingDef *> all() const;
};

const DataSettingDefs &dataSettingDefs();

} // namespace kita
