#pragma once

#include "data/connection.h"

#include <QString>
#include <functional>
#include <memory>

struct sqlite3;

namespace kita {

class OdbcConnection;
class ReadOnlyQueryStream;
class xodbc;

// A connection for the administrator's own queries that cannot write whatever
// the text says: the local client database (with the system database attached
// as "sys") opened read-only by the engine itself, or on the SQL server a login
// that holds only read rights. A switch inside the session (PRAGMA query_only,
// SET TRANSACTION READ ONLY) is no guard here: the statement could turn it off.
class ReadOnlyQuery
{
public:
    ReadOnlyQuery();
    ~ReadOnlyQuery();
    ReadOnlyQuery(const ReadOnlyQuery &) = delete;
    ReadOnlyQuery &operator=(const ReadOnlyQuery &) = delete;

    // The client database file, and the system database attached as "sys" when given.
    bool openLocal(const QString &clientFile, const QString &systemFile = QString());
    bool openServer(const QString &connectionString);
    bool isOpen() const;
    void close();

    // Runs exactly one statement; a text holding a second one, or a statement
    // that would change data, is refused before it runs (refused() is then true).
    bool run(const QString &sql, QueryResult &result);
    QString lastError() const { return m_error; }
    bool refused() const { return m_refused; }

    // At most this many rows are kept (0: no limit); an endless query stops there and
    // truncated() says that only the first rows came.
    void setRowLimit(int rows) { m_rowLimit = rows; }
    // At most about this many bytes of values are kept (0: no limit): a few rows of huge
    // values end there as the row limit ends many rows (truncated() then true).
    void setByteLimit(qint64 bytes) { m_byteLimit = bytes; }
    bool truncated() const { return m_truncated; }
    // On the server a statement is stopped there after this many seconds (0: never).
    void setTimeLimit(int seconds) { m_timeLimit = seconds; }
    static constexpr int kDefaultTimeLimit = 300;
    // Asked now and then while a query runs (locally during its steps, on the server
    // while it waits for rows); false stops it with "Abfrage abgebrochen."
    // (cancelled() is then true).
    void setKeepGoing(std::function<bool()> keepGoing) { m_keepGoing = std::move(keepGoing); }
    bool cancelled() const { return m_cancelled; }

private:
    bool runLocal(const QString &sql, QueryResult &result);
    ::sqlite3 *m_db = nullptr;
    bool runServer(const QString &sql, QueryResult &result);
    std::unique_ptr<OdbcConnection> m_server;
    // On MariaDB and MySQL the rows are read as they come, in place of m_server.
    std::unique_ptr<ReadOnlyQueryStream> m_stream;
    // How the server reads quotes in the session (its sql_mode, read when the connection
    // opens), so that the gate reads the text as the server will; not known: both ways.
    struct Quoting
    {
        bool known = false;
        bool backslash = true;
        bool ansiQuotes = false;
    } m_quoting;
    static Quoting quotingOf(const QString &sqlMode);
    int m_timeLimit = kDefaultTimeLimit;
    QString m_error;
    bool m_refused = false;
    int m_rowLimit = 0;
    qint64 m_byteLimit = 0;
    // Whether a further row of that many bytes would pass a limit; counts it when not.
    bool full(const QueryResult &result, const QList<Value> &row, qint64 &held);
    bool m_truncated = false;
    bool m_cancelled = false;
    std::function<bool()> m_keepGoing;
};

// The connection of the running program: the server's read-only login when the
// program works on an SQL server (none configured: false with the message), else
// the current session's client database. False with *error when none can be had.
std::unique_ptr<ReadOnlyQuery> openProgramReadOnlyQuery(QString *error);

// The program's connection string with the login for the administrator's queries in
// place of its own: system ini [ODBC-Connection] QueryUID and QueryPWD (stored
// encrypted), a login the server gives read rights only. "" when none is set up.
QString readOnlyConnectionString(xodbc &odbc);

} // namespace kita
