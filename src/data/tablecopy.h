#pragma once

#include "data/catalogue.h"
#include "data/connection.h"
#include "data/datasettings.h"
#include "data/pdc.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>

class QIODevice;

namespace kita {

class OdbcConnection;
class xodbc;
class xprofile;

// Developer tools: local tables copied to a MySQL server of the developer's
// machine, or dumped as insert statements; and the date check of the server
// database.

// The developer's own MySQL connection: a setting, the section [DevSQL-Connection]
// of the workstation ini (keys Driver, Server, Socket, UID, PWD, Database, Option;
// PWD kept encrypted with cryptord). Nothing of it is built into the program but
// the defaults of the harmless items.
struct DevSqlConnection
{
    // The defaults are those of the rows.
    QString driver = dataSettingDefs().devdriver.def.toString();
    QString server = dataSettingDefs().devserver.def.toString();
    QString socket; // a local socket instead of the server's port
    QString uid = dataSettingDefs().devuid.def.toString();
    QString pwd;
    QString database = dataSettingDefs().devdatabase.def.toString();
    QString option = dataSettingDefs().devoption.def.toString();

    static DevSqlConnection fromProfile(const xprofile &ini);
    bool saveToProfile(const xprofile &ini) const;
    // The ODBC connection string; without the password for messages and logs.
    QString connectionString(bool withPassword = true) const;
};

// The literal of one value in an insert statement of the dump:
//   D 'yyyy-mm-dd' ('' when empty)   T 'yyyy-mm-dd hh:mm:ss' ('' when empty)
//   N I digits with the field's decimals   L 1/0   Y four decimals (12.5000)
//   C M trimmed, in quotes, every backslash and quote preceded by a backslash
//   other ''
QString copyLiteral(const Value &value, QChar type, int decimals = 0);

struct TableCopyResult
{
    int records = 0;    // rows visited
    int written = 0;    // rows sent or written
    QStringList errors; // "Error: " + the statement of each refused row
};

// One insert statement per row of the local table (in its stored order): sent to
// target with the values bound, or written to file as a line ending in ";" (with
// literals, CR LF, UTF-8). A refused row is noted and the copy goes on.
TableCopyResult copyTableToSQL(Connection &source, const QString &table, OdbcConnection *target,
                               QIODevice *file = nullptr, const QString &schema = QStringLiteral("main"));

struct ServerCopyResult
{
    bool connected = false;
    QStringList created;      // tables recreated and filled with every row
    QStringList incomplete;   // tables recreated of which rows were refused: "codes: 2 von 3 Datensätzen"
    QStringList refused;      // tables whose create statement the server refused
    QString refusedStatement; // the last refused statement (for the clipboard)
    QStringList errors;       // refused rows
    QString logFile;          // sqlcreate.log
};

// Recreates the tables of a local database file on the developer server and fills
// them: each table (sorted by name, or only the given ones) dropped, created with
// the catalogue's statements (or, for a table the catalogue does not know, from its
// stored column types) and filled by copyTableToSQL. The create statements go into
// logFolder/sqlcreate.log.
ServerCopyResult qortomySQL(const QString &databaseFile, const DevSqlConnection &dev,
                            const QString &logFolder, const QStringList &onlyTables = {});
// The same for one table of the file.
ServerCopyResult oneqortomySQL(const QString &databaseFile, const QString &table, const DevSqlConnection &dev,
                               const QString &logFolder);
// Writes the rows of one table as insert statements to tempFolder/sqldump-<table>.sql;
// false when the file or table is not there or the dump cannot be written.
bool dumpqortomySQL(const QString &databaseFile, const QString &table, const QString &tempFolder,
                    QString *path = nullptr);

// The date check of the server database.

// The corrected date of one outside the accepted range (1.1.1900 - 31.12.2099):
// years 200-298 +1800, above 2099 2099, below 20 2000+y, else 1900 + the last two
// digits; month and day kept (a 29 February that lands in a common year: the 28th).
QDate correctedDate(const QDate &stored);

struct DateTestResult
{
    int corrections = 0;
    QString protocol; // the protocol file
};

// Checks every table of the data catalogue (its table rows in order; key and date
// columns from its field rows) on the server: each set date outside the range is
// corrected, one update per row, and written to invalid-date-fields.txt in
// protocolFolder ("" -> the temp folder). Failed queries are reported by the
// connection and skipped. Ends with "<n> ungültige Datumswerte gefunden" and then
// openProtocol (when given, not in silent runs), or with "Alle Datumswerte sind im
// zulässigen Bereich!".
DateTestResult pdcTestDateFields(xodbc &odbc, const QList<PdcRow> &catalogue,
                                 const QString &protocolFolder = QString(),
                                 const std::function<void(const QString &)> &openProtocol = {});
// The same over the generated catalogue rows.
DateTestResult pdcTestDateFields(xodbc &odbc);

} // namespace kita
