#pragma once

#include "data/connection.h"
#include "data/dataenv.h"
#include "data/odbcconnection.h"

#include <QFile>
#include <QString>
#include <functional>
#include <memory>

namespace kita {

struct SettingDef;

class xprofile;

// The application's SQL connection to MySQL (MariaDB) (the program's `odbc`). It reads its
// settings from the system ini's [ODBC-Connection], opens one ODBC connection,
// runs statements and queries (a query result becomes a cursor of the session),
// reconnects once after a lost connection with the session mode sent again, and
// writes the SQL log. Values reach the server bound; kvqtosql makes the literals
// that script files need. xodbcmssql (mssql.h) is its MS SQL Server twin.
class xodbc
{
public:
    xodbc();
    virtual ~xodbc();
    xodbc(const xodbc &) = delete;
    xodbc &operator=(const xodbc &) = delete;

    // Where the settings come from (not owned): the system ini, and the
    // workstation ini whose [ODBC-Connection] Driver replaces the driver.
    const xprofile *sysini = nullptr;
    const xprofile *ini = nullptr;

    qint64 nhandle = 0;
    QString cconnstring;
    qint64 naffectedrows = 0;
    QString cdbms = QStringLiteral("mySQL");
    QString cdatabase = QStringLiteral("Data");
    QString cdsn;
    QString cuserid;
    QString cpassw;
    QString cdriver;
    QString csqlmode;
    bool llog = false;
    bool llogall = false;
    bool lfieldslowercase = false;

    // The connection string from the settings (or cconnstring when set).
    virtual QString getconnectionstring();
    virtual bool connect();
    void disconnect();

    // Runs a statement; true on success (also when no row was touched).
    bool sqlexec(const QString &sql, const Params &params = {});
    // Runs a query into a cursor of the session (default "SQLRESULT"); true when it holds rows.
    bool sqlselect(const QString &sql, const QString &cursorName = QString(), const Params &params = {});
    qint64 getcount() const { return naffectedrows; }

    virtual QString kvqtosql(const Value &value, QChar type, int length = 0) const;
    QString kvqtomssql(const Value &value, QChar type, int length = 0) const;
    virtual Value sqltokvq(const Value &value, QChar type) const;
    virtual QString preparecmd(const QString &text) const;
    virtual qint64 sqlgetlastid();
    bool sqlerror(const QString &extra = QString());
    bool isodbctable(const QString &dataId) const;
    bool ismantable(const QString &dataId) const;
    virtual bool gettablesdef();
    virtual bool getfieldsdef(const QString &table);

    void log(const QString &text);
    bool openlog();
    void closelog();
    // The log file of this month: <user folder>/sqlYYYYMM.log.
    QString logFileName() const;

    // MySQL only.
    bool odbcsqlexec(const QString &sql, const QString &cursorName, const Params &params = {});
    bool reconnect();
    bool lostconnection() const;

    // The live connection (also for the business objects and the data reader).
    OdbcConnection &connection() { return *m_conn; }
    const OdbcConnection &connection() const { return *m_conn; }
    bool isConnected() const { return m_conn->isOpen(); }

    // After a failed attempt the user may change the settings through
    // dataHooks().odbcSettingsEditor (the settings form).

protected:
    explicit xodbc(SqlDialect dialect);
    // Works through the given connection instead of one of its own (a connection
    // that records its statements, for the tests of what reaches a server).
    explicit xodbc(std::unique_ptr<OdbcConnection> connection);
    QString setting(const SettingDef &row) const;
    QString iniSection() const { return m_section; }
    // Opens the connection with the string; shows and logs a failure.
    bool openWith(const QString &connectionString, const QString &failureText);
    QString askEdited(const QString &connectionString) const;
    QString m_section = QStringLiteral("ODBC-Connection");
    bool m_deleteLogLines = true; // MS SQL logs deletions only

private:
    std::unique_ptr<OdbcConnection> m_conn;
    QFile m_log;
    bool m_inReconnect = false;
    QString m_loggedLoss;
    // One outage, one box: it was told and is not over, in which turn of the event loop it
    // was told (the action that met it), and whether a new link failed after it was told.
    bool m_outageTold = false;
    bool m_awayAfterTold = false;
    quint64 m_toldTurn = ~quint64(0);
    void noteTold();
    bool toldInThisTurn() const;
    void logLoss();
};

// The read-only connection to a database its caller describes (imports from
// other programs): no settings, no log, no reconnect.
class xodbcreader
{
public:
    xodbcreader();
    ~xodbcreader();
    qint64 nhandle = 0;
    QString cconnstring;
    qint64 naffectedrows = 0;
    bool lfieldslowercase = false;
    // Used when cconnstring is empty: [ODBC-Reader] ConnectionString of this ini.
    const xprofile *sysini = nullptr;

    bool connect();
    bool sqlexec(const QString &sql, const Params &params = {});
    bool sqlselect(const QString &sql, const QString &cursorName = QString(), const Params &params = {});
    QString kvqtosql(const Value &value, QChar type, int length = 0) const;
    Value sqltokvq(const Value &value, QChar type) const;
    QString preparecmd(const QString &text) const;
    qint64 sqlgetlastid();
    bool sqlerror(const QString &extra = QString());
    bool isodbctable(const QString &) const { return false; }
    bool ismantable(const QString &) const { return false; }

private:
    std::unique_ptr<OdbcConnection> m_conn;
};

// Whether the last error of the connection is a lost link to the SQL server: the user was
// told of it by the application's connection (or is told when its run has ended), so the
// statement's caller adds no message of its own.
bool isConnectionLoss(const Connection *c);

// The application's connection (the program's `odbc`, dataHooks().serverOdbc); nullptr: none.
xodbc *serverOdbc();
// Its open connection when the program works on the server, else nullptr.
Connection *serverConnection();

// Where the users, clients and client groups are kept: on the server's database when
// the program works on one (names without schema), else in the system database that
// the current session attaches as Session::kSystemSchema. nullptr when neither is open.
Connection *systemConnection();
// The schema of those tables on systemConnection(): "" on a server.
QString systemSchema();
// A system table's name there: "sysuse" on a server, "sys.sysuse" locally.
QString systemTable(const QString &name);

// Any table of the catalogue by the same choice: a table whose data id the catalogue
// keeps on the server (the client tables, the users, clients, settings and change log)
// is reached on the server while the program works on one; every other table, and
// every table locally, in the current session.
bool isServerTable(const QString &table);
// Where statements on the table go; nullptr when that connection is not open.
Connection *tableConnection(const QString &table);
// The table's name there: plain on the server, schema-qualified in the session
// ("main.kind", "sys.reg"); "" when the name is no identifier.
QString tableRef(const QString &table);
// Whether the table exists there.
bool tablePresent(const QString &table);
// On the server, and locally when all clients share one database (SingleDB), all
// clients' rows of a client table share one table: there the condition
// " AND <alias.>mnr = ?" with the active client's number added to params, keeping a
// statement to the client's rows, as the data reader's client filter does; "" elsewhere,
// and in the one local database for the tables without mnr and those all clients share
// (shared base data).
QString serverClientFilter(const QString &table, Params &params, const QString &alias = QString());
// The same for work on a client that need not be the active one (DataEnv): the local
// tables in its session, its number in the filter.
Connection *tableConnection(const QString &table, const DataEnv &env);
QString serverClientFilter(const QString &table, Params &params, const QString &alias, const DataEnv &env);

} // namespace kita
