#pragma once

#include "data/catalogue.h"
#include "data/odbcconnection.h"

#include <QHash>
#include <QString>
#include <QStringList>

namespace kita {

class xodbc;

// Column rendering of the server schema (the type text that the server's
// catalogue reports back, so that a second run finds nothing to change):
//   C w   char(w) up to 10, else varchar(w)          (both servers)
//   I     int(11), int(w) above 11 / int
//   N w,0 tinyint(w) up to 2, else int(w) / tinyint, int
//   N w,d decimal(w,d)                                (decimals are kept)
//   Y     decimal(12,4) / money
//   D T   date, datetime
//   L     tinyint(1) / bit
//   M X   mediumtext / varchar(max)                   (memos are not capped)
QString serverColumnType(SqlDialect dialect, QChar type, int width, int decimals = 0);
// The column clause: NOT NULL with the empty value as default (MS SQL: dates
// NULL by default, an empty date is NULL there).
QString serverColumnDefault(SqlDialect dialect, QChar type);
// Whether a column of the reported type must be changed to hold the rendered one:
// when it is of another kind (a number for a text, a date for a number) or narrower
// (fewer characters, a smaller integer, fewer whole digits or decimals).
bool serverColumnNeedsChange(const QString &reported, const QString &rendered);
// Column name as the server keeps it: upper case, or lower case with lowerCase.
QString serverColumnName(const QString &name, bool lowerCase = false);
// Table name: without folder, path macro and extension, trimmed, lower case.
QString serverTableName(const QString &name);

// Whether the table belongs on the server's database: false for a system-folder
// table that stays local beside a server (every data id of it says so, as for the
// bank directory SYSBLZ); the program reads and writes those only locally.
bool isServerSchemaTable(const TableDef &def);
// The statements that create a catalogue table on the server: the CREATE TABLE
// (every client table with mnr; a numeric key numbered by the server; a text key
// of a client table unique per client) and one index per plain-field tag and on
// mnr (MySQL declares them inside the CREATE).
QStringList serverCreateTableSql(SqlDialect dialect, const TableDef &def, bool lowerCase = false);
// Creates every server-schema table of the catalogue that is missing on the server; false when one
// could not be created (its name goes into failed).
bool createServerSchema(OdbcConnection &c, QStringList *failed = nullptr, bool lowerCase = false);

// The table-creation script of a server: per table a comment line ("# Tabelle "
// / "-- Tabelle " and the name), its statements each ending in ";", and an empty
// line; lines end with CR LF. The same statements as createServerSchema.
QString serverTableScript(SqlDialect dialect, const QList<const TableDef *> &tables, bool lowerCase = false);
// The script of every server-schema table of the catalogue (system tables and client schema).
QString catalogueTableScript(SqlDialect dialect);
// Writes the script of every catalogue table into folder as
// "mySQL-<appId>-create.sql" or "msSQL-<appId>-create.sql" (Windows-1252);
// false when the file cannot be written.
bool writeServerTableScript(SqlDialect dialect, const QString &folder, const QString &appId,
                            QString *path = nullptr);

// The schema updater of a server database: the interface of the local updater,
// by data-definition statements, each change checked by reading the server's
// catalogue again. Protocol texts as the local updater writes them.
class xupdatesql
{
public:
    explicit xupdatesql(OdbcConnection &c, bool lowerCaseFields = false);

    QString cprotokoll;
    int nchanges = 0;
    bool lautoupdate = false;
    int nfailures = 0; // protocol lines that tell of a failed step
    QString cactivetable;

    bool beginn(bool automatic = false);
    // Shows the protocol (or "Keine Aktualisierung notwendig!") unless automatic.
    void end();
    bool opentable(const QString &table);
    void closetable()
    {
        cactivetable.clear();
        m_fields.clear();
    }
    bool iscolumn(const QString &table, const QString &column, const QString &type = QString(), int width = 0,
                  int decimals = 0);
    bool addcolumn(const QString &table, const QString &column, const QString &type, int width = 0,
                   int decimals = 0);
    bool altercolumn(const QString &table, const QString &column, const QString &type, int width = 0,
                     int decimals = 0);
    bool dropcolumn(const QString &table, const QString &column);
    bool addtable(const QString &table, const QStringList &statements);
    bool droptable(const QString &table);
    // Creates the indexes of the table's tags (and on mnr) that the server's table lacks,
    // as the local update adds a missing tag: silent when made, a failure is a protocol line
    // of failure. An index on the same columns under another name counts as there. True
    // when one was made.
    bool addindexes(const TableDef &def);
    bool addsdentry(const QString &table, const QString &id, const QString &text);
    bool gettables();
    bool getfields(const QString &table);
    bool istable(const QString &table) const;
    bool isfield(const QString &column) const;
    QString getfieldtype(const QString &column) const;
    // Not used on a server database.
    bool renamecolumn(const QString &, const QString &, const QString &) { return false; }
    bool shiftdate(const QString &, const QString &, int) { return false; }

    QString transformtable(const QString &table) const { return serverTableName(table); }
    QString transformfield(const QString &column) const { return serverColumnName(column, m_lower); }
    QString transformfieldtype(const QString &type, int width, int decimals = 0) const;
    QString getdefault(const QString &type) const;

    // The statements sent, in order (for the protocol of a run and for tests).
    const QStringList &statements() const { return m_sent; }
    // The rights the server refused to the login for a step ("ALTER", "INDEX", "CREATE"), each once.
    const QStringList &refusedRights() const { return m_refused; }

private:
    bool send(const QString &sql, const Params &params = {});
    void protocol(const QString &line, bool failure = false);
    void status(const QString &text);

    OdbcConnection &m_c;
    bool m_lower;
    QStringList m_tables;
    QHash<QString, QString> m_fields; // column -> reported type
    QStringList m_sent;
    QStringList m_refused;
    // Notes a statement that failed: the right it needed when the server refused it to
    // the login, and the server's text in the logs (not in a message: see send).
    void noteFailure(const QString &sql);
};

// Brings the server database to the catalogue's layout for every client: creates
// missing tables, adds missing columns and brings columns to their type, adds the
// indexes an existing table lacks, runs the conversions that hang on a newly added
// column, drops the two foreign keys of PORTALM on MS SQL Server and keeps the four
// denomination rows of KONFESS.
// showInfo shows the protocol at the end. True only when no step failed: the
// caller stores the new data version only then. refusedRights, when given, gets the rights
// the server refused to the login for a step.
bool ServerDataBaseUpdate(xodbc &odbc, bool showInfo, QStringList *refusedRights = nullptr);
// Whether the server database lacks a table, a column or an index of the catalogue that the
// update would add, whatever data version it records.
bool serverSchemaIncomplete(xodbc &odbc);

// What the user reads when the database could not be brought to the program's layout: that,
// and which of the rights (the server's names) the administrator must give the login.
QString layoutFailureText(const QStringList &refusedRights);
// Why the money runs (billing, SEPA, exports) do not start in this program run: the database
// lacks part of the program's layout, which the start could not add; "" when it is complete.
// The start sets it; the runs refuse with it.
QString layoutRefusal();
void setLayoutRefusal(const QString &text);
// What the user reads when a client's database file could not be brought to the program's
// layout because another workstation was writing it; the money runs refuse with it.
QString clientLayoutFailureText();
// The clients (by folder) whose file the start could not bring to the program's layout
// because another workstation was writing it, kept for the program run: their open tries
// once more, and a client not among them is never told it is behind.
void setClientLayoutPending(const QString &clientFolder, bool pending);
bool clientLayoutPending(const QString &clientFolder);
// The four denomination rows (rk, ru, k, uk) and the nationality 001 "deutsch"
// through the updater, into the tables the server has.
void serverUpdateSD(xupdatesql &update);

} // namespace kita
