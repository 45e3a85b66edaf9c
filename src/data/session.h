#pragma once

#include "data/clienthold.h"
#include "data/connection.h"

#include <QString>
#include <memory>

namespace kita {

class SqliteConnection;

// The open data of the running program: one SQLite connection on the client's
// database file (container DIDI, "<client folder>/DIDI.db") with the system
// folder's database ("<system folder>/DIDI.db") attached under the schema
// kSystemSchema, so that a record and its change-log entry commit together.
// The current session is reachable from anywhere in the data layer.
class Session
{
public:
    static constexpr const char *kSystemSchema = "sys";
    static constexpr const char *kDatabaseFile = "DIDI.db";

    Session();
    ~Session();
    Session(const Session &) = delete;
    Session &operator=(const Session &) = delete;

    // Opens (and creates when missing) both databases; folders are created when
    // missing. False with lastError() on failure. An open session is closed first.
    // The client is held shared while the session is open (see ClientHold): a
    // client held exclusively elsewhere is refused. A replacement of the client's
    // database that was cut off is settled first (see clientswap).
    bool open(const QString &clientFolder, const QString &systemFolder);
    // Opens an existing client: a client whose database file is missing is
    // refused (false with lastError()) instead of being given an empty one.
    bool openExisting(const QString &clientFolder, const QString &systemFolder);
    // Opens the system folder's database alone (created when missing), before any
    // client is chosen: the user login reads the user table through it. The main
    // schema is a private in-memory database; no client is held.
    bool openSystem(const QString &systemFolder);
    void close(); // drops its cursors, releases its table holds, closes the connection, ends the client hold
    // Closes like close() but keeps the client hold as it is, so that the client's
    // database file can be replaced; open() of the same client goes on with it.
    void closeForReplace();
    // The hold on the client of the open session.
    ClientHold &clientHold() { return m_hold; }
    bool isOpen() const;
    // Counts the opens of all sessions of the process: objects that keep state per
    // open connection compare it, since a new connection may reuse an old one's address.
    quint64 openSerial() const { return m_serial; }

    // Its connection; valid only while open.
    Connection &connection();
    SqliteConnection &sqlite();
    QString clientFolder() const { return m_clientFolder; } // without trailing separator
    QString systemFolder() const { return m_systemFolder; }
    QString lastError() const { return m_error; }
    // The last query of its connection that stopped reading before the end of its rows,
    // while the run it belongs to is open (see SqliteConnection::stepFailure).
    const StepFailure &stepFailure() const;

    // Schema of a table: kSystemSchema for a system table of the catalogue, "main" otherwise.
    QString schemaOf(const QString &table) const;
    // "main.kind" / "sys.reg": the schema-qualified, checked table name; "" when
    // the name is no identifier.
    QString qualified(const QString &table) const;

    // Makes this the current session (the one the global helpers use).
    void makeCurrent();

    // Internal state of the table facades (opened tables, exclusive holds).
    struct Holds;
    Holds &holds();

private:
    std::unique_ptr<SqliteConnection> m_conn;
    std::unique_ptr<Holds> m_holds;
    ClientHold m_hold;
    QString m_clientFolder;
    QString m_systemFolder;
    QString m_error;
    quint64 m_serial = 0;
};

// The current session; nullptr when none is open.
Session *currentSession();
void setCurrentSession(Session *s);

// Makes a session current for the lifetime of the guard (tests, batch jobs).
class ScopedSession
{
public:
    explicit ScopedSession(Session *s);
    ~ScopedSession();
    ScopedSession(const ScopedSession &) = delete;
    ScopedSession &operator=(const ScopedSession &) = delete;

private:
    Session *m_previous;
};

} // namespace kita
