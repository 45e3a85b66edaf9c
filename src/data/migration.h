#pragma once

#include "data/odbcconnection.h"

#include <QString>
#include <QStringList>

namespace kita {

class IniProfile;

// The ODBC connection parameters of one section of the system ini, as the two
// settings forms edit them: PAR1 server, PAR2 driver, PAR3 login, PAR4 password,
// PAR5 database, PAR6 options. Every value is kept encrypted (cryptord); a
// missing or unreadable key reads as empty.
class xsqlparams
{
public:
    // mssql: the MS SQL Server parameter set ("MSSQL-ODBC-Connection" without a
    // section), which also writes SQLDBMS = "MSSQL" and shows 16387 as options.
    explicit xsqlparams(const QString &iniSection = QString(), bool mssql = false);

    QString cinisect;
    bool lmssql = false;
    QString cserver;
    QString cdriver;
    QString cuser;
    QString cpassword;
    QString cdatabase;
    QString coptions;

    // Fills the values from the section.
    void initoptionen(const IniProfile &sysini);
    // Stores the trimmed values (empty ones as the encrypted empty text); no check,
    // no connection attempt. False when the ini file could not be written.
    bool saveoptionen(const IniProfile &sysini) const;
};

// What the migration scripts take from the settings form. The database password
// is not among them: the script keeps its placeholder ("[dbpassword]",
// "XXX_PASSWORT_XXX") for the administrator to fill in where the script is run,
// so the password never lies in clear in the client-group folder.
struct MigrationScriptInput
{
    QString database;            // "" -> "velnarkita"
    QString user;                // login name
    QString dbpath;              // MS SQL: folder of the database files on the server
    QString outsourcingId;       // MS SQL: hosted installation (its own template)
    QString lunNr;               // MS SQL: further number of the hosted installation
    bool singleBaseData = false; // the seven base-data tables are shared: exported too
    QString systemFolder;        // "" -> the system folder; templates under base/mssql, base/mysql
    QString targetFolder;        // "" -> the client-group folder
};

// Writes "velnarkita-mssql-migration.sql" / "velnarkita-mysql-migration.sql"
// (Windows-1252, CR LF): the BASE template with its placeholders replaced, the
// CT template, then one block per exported table with rows. A template missing in
// the system folder is replaced by the program's own: the BASE templates create
// the database and its login, the CT templates are the catalogue's table script.
// Shows "Das Migrations-Skript für ... ausgegeben!" at the end; false (after the
// message) when the file cannot be created or a name holds characters that would
// change the script's statements.
bool createsqlfile(const MigrationScriptInput &in, QString *path = nullptr);
bool createmysqlfile(const MigrationScriptInput &in, QString *path = nullptr);

// The block of one table (the rows read with the data reader, the field list of
// the table's business object, the literals of the dialect); "" when the table
// has no rows or is not there. MS SQL blocks delete the table's rows and switch
// IDENTITY_INSERT around the inserts.
QString migrationTableBlock(SqlDialect dialect, const QString &dataId);
// A text literal of the dialect ('…', as mysqlLiteral and mssqlLiteral write it) as the
// dialect's script can carry it. A MySQL script is UTF-8: unchanged. An MS SQL script is in
// the Windows code page: unchanged when the code page holds every character, else the
// text's UTF-16 as NVARCHAR, so that a name such as "Ayşe" or "Győző" arrives whole.
QString scriptLiteral(SqlDialect dialect, const QString &literal);

// The data ids exported, in order: the five system tables, then with shared
// base data the seven base-data tables.
QStringList migrationDataIds(bool singleBaseData);

// The program's own templates (used when the system folder has none).
QString defaultMigrationTemplate(const QString &name);

} // namespace kita
