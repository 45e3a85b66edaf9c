#pragma once

#include "data/connection.h"

#include <QString>
#include <functional>

struct st_mysql;

namespace kita {

// The administrator's queries on a MariaDB (or MySQL) server, with the rows handed on as
// the server sends them. The server's ODBC driver of the distribution holds a whole
// result before its first row reaches the program, so that a result of gigabytes would
// fill the workstation's memory before any limit could stop it; its client library can
// read one row at a time. The login is the one the program's connection string (or its
// data source) names; the data source's TLS entries are kept.
class ReadOnlyQueryStream
{
public:
    ReadOnlyQueryStream() = default;
    ~ReadOnlyQueryStream();
    ReadOnlyQueryStream(const ReadOnlyQueryStream &) = delete;
    ReadOnlyQueryStream &operator=(const ReadOnlyQueryStream &) = delete;

    // Whether the connection string's driver (or its data source's) speaks to MariaDB or
    // MySQL, whose rows this reads.
    static bool serves(const QString &connectionString);

    bool open(const QString &connectionString);
    bool isOpen() const { return m_link != nullptr; }
    void close();
    QString lastError() const { return m_error; }

    // Runs one statement: the server is asked for at most maxRows rows (0: no bound) and
    // to stop the statement after `seconds` (0: never). `columns` is filled before the
    // first row; `take` gets each row as it comes and ends the reading by returning false
    // (the rest of the statement is then stopped on the server). True when the statement
    // ran to its end or was ended by `take`.
    bool fetch(const QString &sql, qint64 maxRows, int seconds, QList<ColumnInfo> &columns,
               const std::function<bool(QList<Value> &)> &take);
    // Stops the statement this connection runs, from any thread, through a second
    // connection of the same login.
    void interrupt();
    // Whether the last run was stopped by the server for its time.
    bool timedOut() const { return m_timedOut; }

private:
    st_mysql *connect(QString &error) const;
    struct Link
    {
        QString host, socket, user, password, database;
        unsigned port = 0;
        QString sslCa, sslCaPath, sslCert, sslKey, sslCipher, sslCrl, sslCrlPath, tlsVersion;
        bool verify = false, force = false;
    } m_params;
    st_mysql *m_link = nullptr;
    unsigned long m_thread = 0;
    QString m_error;
    bool m_timedOut = false;
};

} // namespace kita
