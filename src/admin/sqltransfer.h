#pragma once

#include "data/connection.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace kita {

// Moving the rows of the system tables and of the shared master data to an SQL
// server as insert scripts. Every line ends with CR LF; files are written under a
// temporary name and placed once complete, a MySQL script in UTF-8 (its first statement
// says so), an MS SQL script in the Windows code page. An INSERT
// names the upper-case fields of the table's business object and gives every field's
// literal (key included), in the MySQL or the MS SQL Server form.
enum class SqlScriptForm { MySql, MsSql };

// Which rows of a table go into a script (all when empty). Rows are chosen by the
// program's own code, never by a typed condition.
using SqlRowFilter = std::function<bool(const QueryResult &rows, int row)>;

// One table of a script: the data id of the table registry and the table argument
// with its path macro, an alias may follow after a blank ("%s\sysmgr g").
struct SqlTransferTable
{
    QString dataId;
    QString table;
    SqlRowFilter filter = {};
};

// The form of table2sql and table2mysql: MS SQL when the system ini's
// [ODBC-Connection] SQLDBMS is "MSSQL", else MySQL.
SqlScriptForm connectionScriptForm();

// The table name of a table argument: its last part up to the first dot or blank.
QString sqlTransferTableName(const QString &tableArg);

// The INSERT statements of a table's rows (none when it has none); false with
// *error when the table cannot be read.
bool sqlInsertStatements(SqlScriptForm form, const SqlTransferTable &t, QStringList *inserts, QString *error);

// One file per table, "<table>.sql" in lower case in folder: "-- DATA: " + the table
// argument, "-- DATE: " + today, an empty line, the statements. A table without rows
// writes no file (*written false). False with *error when the file could not be
// written.
bool table2sql(const SqlTransferTable &t, const QString &folder, bool *written, QString *error);
// A MySQL block for a script: "-- DATA: ", "-- DATE: ", an empty line, the
// statements, an empty line; "" for a table without rows.
bool table2mysql(const SqlTransferTable &t, QString *block, QString *error);
// An MS SQL block: the header, DELETE FROM the table, IDENTITY_INSERT on, the
// statements, IDENTITY_INSERT off, an empty line. A table without rows still gives
// its header and DELETE FROM, so that the server does not keep rows the installation
// no longer has.
bool table2mssql(const SqlTransferTable &t, QString *block, QString *error);

// The tables of the scripts, in their order.
QList<SqlTransferTable> systemTransferTables();
// withDutyRoster: the duty roster's shift types first; mssqlOrder: fee types before
// their rates, as the MS SQL script writes them.
QList<SqlTransferTable> masterDataTransferTables(bool withDutyRoster, bool mssqlOrder);
// The rows of a region version (one letter): its client groups, the clients in at
// least one of them, their memberships and its users.
QList<SqlTransferTable> regionTransferTables(const QString &region);

// The administrator commands. Each shows the progress window, writes its files and
// ends with its closing message; a failure is shown instead and gives false.
bool sys2sql(const QString &folder);
bool stammdaten2sql(const QString &folder);
bool sys2mssql(const QString &folder);
bool stammdaten2mssql(const QString &folder);
// Region default "S", folder default the client-group folder; the settings rows with
// a number above 0 follow the region's tables.
bool sys2ssql(const QString &region = QString(), const QString &folder = QString());
bool sys2msql(const QString &folder);

// The children whose birth date lies before 01.01.1900 or after 01.01.2100, one line
// each, into datumstest.log of the program's temp folder (replaced).
bool testDateFields();
// The lines of the date check of the active client's children.
QStringList dateCheckLines();

} // namespace kita
