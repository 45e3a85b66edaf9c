#pragma once

#include "data/connection.h"

#include <QByteArray>
#include <QHash>

struct sqlite3;
struct sqlite3_stmt;

namespace kita {

// The local connection: SQLite through its C API, rollback journal (no WAL, so a
// transaction spans attached databases and the files may sit on a network folder),
// a bounded busy timeout, and the functions of the local expression language
// registered (allt, alltrim, empty, dtos, iif, deleted, ...).
//
// Storage of values, read back unchanged through the declared column types:
//   C M X texts unchanged; N REAL (INTEGER for whole numbers); I INTEGER;
//   Y Money as INTEGER 1/10000 units (exact; sums and comparisons of amounts in
//   SQL are exact; an aggregate over a Y column has no declared type and reads
//   back as units unless read as 'Y': Statement::valueAs, or a cursor type hint);
//   D 'yyyy-mm-dd' ('' for the empty date); T 'yyyy-mm-dd hh:mm:ss' ('' empty);
//   L 0/1; null NULL.
class SqliteConnection : public Connection
{
public:
    // Milliseconds to wait for another workstation's lock; the option
    // "sqlitebusytimeout" of the context, read when a file is opened, overrides it.
    static constexpr int kDefaultBusyTimeoutMs = 10000;

    SqliteConnection();
    ~SqliteConnection() override;

    // Opens (creating when missing) a database file.
    bool open(const QString &file);
    // Attaches another database file under a schema name (created when missing).
    bool attach(const QString &file, const QString &schema);
    bool detach(const QString &schema);
    void setBusyTimeout(int ms);
    int busyTimeout() const { return m_busyMs; }
    // When set (default), a lock that cannot be had is also shown to the user
    // through MsgErr; key allocation switches it off for its silent calls.
    void setShowLockMessage(bool show) { m_showLock = show; }
    bool showLockMessage() const { return m_showLock; }
    QString fileName() const { return m_file; }

    QString dialect() const override { return QStringLiteral("sqlite"); }
    bool isOpen() const override { return m_db != nullptr; }
    void close() override;

    bool exec(const QString &sql, const Params &params = {}) override;
    bool query(const QString &sql, const Params &params, QueryResult &result) override;
    // query() through the statement the connection keeps for the text (cached()): for a
    // query the program runs again and again, prepared once.
    bool queryCached(const QString &sql, const Params &params, QueryResult &result);
    std::unique_ptr<Statement> prepare(const QString &sql) override;

    bool begin(TransactionMode mode = TransactionMode::Deferred) override;
    bool commit() override;
    bool rollback() override;
    int transactionDepth() const override { return m_depth; }

    qint64 lastInsertId() const override;
    qint64 changes() const override { return m_changes; }
    QString lastError() const override { return m_error; }
    ErrorKind lastErrorKind() const override { return m_errorKind; }

    QString preparecmd(const QString &text) const override;

    bool tableExists(const QString &table, const QString &schema = QString()) override;
    QList<ColumnInfo> tableColumns(const QString &table, const QString &schema = QString()) override;

    sqlite3 *handle() const { return m_db; }

    // The last of its queries that stopped reading on an error before the end of its rows
    // (none: not set). While it is set no outermost commit passes, on this connection nor,
    // for the session's connection, on the server's: the run read less than it wrote for.
    // A transaction begun while no run is open anywhere starts without it.
    const StepFailure &stepFailure() const { return m_stepFailure; }
    void clearStepFailure() { m_stepFailure = StepFailure(); }

    // Whether a statement of the connection is between its first row and its end. While one
    // is, the engine refuses to drop a table ("database table is locked"), and a level
    // rolled back over a table made aborts it.
    bool readsStepping() const;
    // A temp table ("temp.<name>") whose drop was asked while a statement steps: dropped
    // as soon as no statement steps any more. Until then its name stays taken.
    void dropWhenReadsEnd(const QString &qualifiedName);
    bool dropPending(const QString &qualifiedName) const;
    // Internal: a statement stopped stepping; the drops that waited are done once none steps.
    void settlePendingDrops()
    {
        if (!m_pendingDrops.isEmpty())
            dropWaiting();
    }

    // Internal: records the outcome of an SQLite call (used by statements).
    void noteResult(int rc, const QString &sql);
    // Whether a run is open: a transaction of the connection, or for the session's
    // connection one on the server.
    bool runOpen() const;
    // Internal: a statement's step failed before the end of its rows.
    void noteStepFailure(int rc, const QString &sql);
    void noteChanges(qint64 n) { m_changes = n; }
    // Inline: every value bound and every step that succeeds clears the error.
    void clearError()
    {
        m_error.clear();
        m_errorKind = ErrorKind::None;
    }

private:
    sqlite3 *m_db = nullptr;
    QString m_file;
    int m_busyMs = kDefaultBusyTimeoutMs;
    bool m_showLock = true;
    bool m_lockQuiet = false; // found locked under a SqliteLockToldOnce: no further wait
    friend class SqliteLockToldOnce;
    int m_depth = 0;
    qint64 m_changes = 0;
    QString m_error;
    ErrorKind m_errorKind = ErrorKind::None;
    StepFailure m_stepFailure;
    QStringList m_pendingDrops;
    bool m_dropping = false;
    void dropWaiting();
    // Single statements of exec() kept prepared by their text: the program sends the
    // same few (key draws, savepoints) for every record it writes. A full cache gives up
    // the one used longest ago, so that the texts of a long session's start (the tables
    // made, the settings read) do not keep out those of the records written later.
    struct ExecEntry
    {
        sqlite3_stmt *st = nullptr;
        quint64 used = 0;
    };
    QHash<QByteArray, ExecEntry> m_execCache;
    quint64 m_execClock = 0;
    void clearExecCache();
    bool execText(const QString &sql, const Params &params);
};

// Names the system's time zone file in TZ when TZ is unset, so that the C library
// reads it once: unset, it looks at the file again for every local time converted,
// a call to the file system per date-time of every row read. The zone and its
// changes of summer time stay those of the same file. Called when a connection opens.
void keepLocalTimeZone();

// The refusal of a commit while a query of the run was cut off (StepFailure), in German
// for the user; the engine's code, text and statement go to the log.
QString stepFailureRefusal(const StepFailure &why);

// The German message shown when the database stays locked by another workstation.
QString sqliteLockMessage();

// While one lives (on the GUI thread), a file another workstation keeps locked is waited for
// once and told once: the first statement that cannot have it waits the connection's bound
// and shows the message; the statements after it fail at once with the same error and are
// not told again. For a sequence of steps that goes on after a refused statement (the start
// of the program on a client), where each statement would wait the bound and tell the lock
// anew. Holds may nest; the last one to end gives every connection its bound back.
class SqliteLockToldOnce
{
public:
    SqliteLockToldOnce();
    ~SqliteLockToldOnce();
    SqliteLockToldOnce(const SqliteLockToldOnce &) = delete;
    SqliteLockToldOnce &operator=(const SqliteLockToldOnce &) = delete;

    // Internal: the connection found its file locked; whether it is to tell it.
    static bool tellLock(SqliteConnection *c);
    // Internal: a connection that goes.
    static void forget(SqliteConnection *c);
};

// The stored text (UTF-8) of a date (D) or time (T) column as the connection
// reads it: 'yyyy-mm-dd' and 'yyyy-mm-dd hh:mm:ss' ('T' also taken between the
// two), the date's first ten characters alone for a date; "" and every text
// that is not such a date give the empty (invalid) value.
QDate sqliteStoredDate(const char *text, qsizetype size);
QDateTime sqliteStoredDateTime(const char *text, qsizetype size);

// A column of a statement's current row read as the field type says (type '\0':
// by storage class), exactly as the statements of the connection read it; for
// callers that step a statement of handle() themselves.
Value sqliteColumnValue(sqlite3_stmt *st, int column, QChar type);

} // namespace kita
