#pragma once

#include <QString>

namespace kita {

// The migration from a DivaPro database as the administrator runs it. Its two settings
// are the connection profile "DIVAPRO": the ODBC connection string (with the login, so
// kept encrypted under the installation key) and the client ids separated by ";".

// Asks for both settings and stores them; false when cancelled or not the administrator.
bool divaProEinrichten();
// Runs the migration with the stored settings under a progress window that can cancel
// between persons, then shows the protocol. False when it did not run.
bool importDivaPro();

// The connection string as the driver manager here takes it: the Windows driver name of
// SQL Server is replaced by FreeTDS, which serves SQL Server on Linux.
QString divaProConnectionString(const QString &stored);

} // namespace kita
