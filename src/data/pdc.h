#pragma once

#include "data/bo.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace kita {

class Connection;

// The data catalogue of the program: SYSPDC, the project directory (per data id
// its table, fields, indexes and joins), and SYSLFD, the ready-made list columns.
// Both live in the system database and are generated from the catalogue of
// tables, so that they always describe the tables as they are.

// Adds the definitions of SYSPDC and SYSLFD to the catalogue (once).
void registerPdcTables();

// One generated row of SYSPDC.
struct PdcRow
{
    QString did, type;
    int fnr = 0;
    QString iname, name, descr, ftype;
    int flength = 0;
    QString status, expr, fields, gebversion;
    // Carried through the workbook and back; nothing else reads them.
    QString version, chversion;
    bool operator==(const PdcRow &) const = default;
};
// One generated row of SYSLFD.
struct LfdRow
{
    QString did;
    int dorder = 0;
    QString type, name, caption;
    int width = 0;
    QString fields, sortfields, evalexpr, joins, condexpr, gebversion;
    bool operator==(const LfdRow &) const = default;
};

// The rows of both tables as the catalogue gives them: per data id a table row,
// one field row per column (all offered for selection), one index row per tag,
// and one join row to each data id whose key column the table carries.
QList<PdcRow> generatePdcRows();
QList<LfdRow> generateLfdRows();

// Creates SYSPDC and SYSLFD in the system schema when missing and writes the
// generated rows when the stored ones differ; true when the tables are current.
bool refreshProjectDirectory(Connection &c);

// The catalogue's business object of SYSPDC. Its lookups read SYSPDC directly
// with one query each; data ids are compared exactly, names after trimming (case
// counts).
class bosyspdc : public xbo
{
public:
    bosyspdc();

    QString cfromid;
    QString cfromtable;
    QString cfromkeyfield;
    QString cfromkeytype = QStringLiteral("N");

    QString setfrom(const QString &dataId);
    QString getfields(const QString &name);
    QString getdesc(const QString &name);
    QString getjoinids(const QString &fromId, const QString &toId);
    QString getjoin(const QString &fromId, const QString &toId);
    QString getalljoins(const QString &fromId, const QString &ids);
    // Copies a row under a new key; the new key, 0 when nothing was copied.
    qint64 copy(qint64 key);

protected:
    // The list-field object reads the same rows with three differences.
    bool m_listFields = false;

private:
    struct Found;
    bool lookup(const QString &type, const QString &column, const QString &value, const QString &did,
                Found &out);
};

// The business object of SYSLFD: the same lookups over SYSPDC, with the field's
// own name as its alias, the bare output expression, and no exception for the
// client and user data ids.
class bosyslfd : public bosyspdc
{
public:
    bosyslfd();
};

// The query of an evaluation over a field list ("kiName|grBez;Gruppe|..."): the
// from clause with its joins, the select list starting with the key column, and
// the main text of names and output expressions.
struct PdcQuery
{
    QString from;
    QStringList select;
    QString keyColumn;
    QString keyType;
    QString hauptteil;
};
PdcQuery assemblePdcQuery(const QString &dataId, const QString &fieldList);

// The table scripts of the data catalogue (3 kinds): MySQL and MS SQL Server
// for the tables marked "o", the local database for those marked "f". Each table
// takes its field rows ordered by fnr and its index rows that carry the same mark;
// a table behind several data ids comes once; lines end with CR LF. "" when the
// catalogue holds no table of the kind. The local script runs statement by
// statement on the program's own connection.
QString pdcMySqlScript(const QList<PdcRow> &rows);
QString pdcMsSqlScript(const QList<PdcRow> &rows);
QString pdcLocalScript(const QList<PdcRow> &rows);
// The rows of SYSPDC of the current session in their stored order (or in key
// order), every column.
QList<PdcRow> storedPdcRows(bool keyOrder = false);
// The folder of the developer tools, include below the program folder (ending
// with a separator), and the application id their file names carry.
QString pdcIncludeFolder();
QString pdcAppId();
// The scripts of the stored catalogue in the folder include below the program
// folder: mySQL-<app id>-create.sql, msSQL-<app id>-create.sql and
// kvq-<app id>-create.sql, in the Windows code page. pdc2LVModel writes the MySQL
// script again. False when there is no table of the kind or the file could not be
// written (after the message).
bool pdc2mySQL();
bool pdc2LVModel();
bool pdc2msSQL();
bool pdc2dbf();

// MySQL create statements from the structure of a table of the client database
// (table and field names upper case, general fields and unknown types left out):
// one line with the first field as auto-increment key, or several lines joined
// by carriage returns with the keys IDNR and MNR. The server kind is not used.
QString buildCreateTableStatement(const QString &table, const QString &serverKind = QString());
QString buildNiceCreateTableStatement(const QString &table, const QString &serverKind = QString());
// The folder the user chooses ("Where are your DBFs?"): for each table of its
// database, sorted by name, a DROP TABLE IF EXISTS and the multi-line create
// statement, into sqlcreate.log of logFolder (the chosen folder when empty).
// Nothing is sent to a server. False when cancelled or nothing could be written.
bool niceqortomySQL(const QString &logFolder = QString());

} // namespace kita
