#pragma once

#include "data/connection.h"

#include <functional>
#include <memory>
#include <thread>

namespace kita {

// The SQL dialects of the servers the program can keep its data on.
enum class SqlDialect { MySql, MsSql };

// A connection to an SQL server through the unixODBC C API (MySQL/MariaDB with the
// MariaDB driver, MS SQL Server with FreeTDS). Statements are prepared and every
// value is bound (texts as UTF-16, numbers, amounts as exact decimals, dates as
// date structures), so no value is ever spliced into SQL text.
//
// The program writes its SQL with double-quoted names, as for SQLite; the
// connection turns them into the dialect's quoting (`name` / [name]) outside
// string literals before a statement reaches the server.
//
// A link to the server that is lost (MySQL native errors 2006 and 2013, can't connect
// 2002/2003, SQLSTATE 08xxx) is opened again by the statement that meets the loss or by
// the next one, which sends the session statement (sql_mode) again; a reading statement
// (or any after 2006, when nothing reached the server) is repeated once on the new link.
// Only outside a run: inside a transaction, or while the session holds a server lock
// (GET_LOCK), a loss breaks the run, and every statement fails without reaching the
// server until the run has ended (its outermost transaction ended and its locks let go),
// since the server undid its transaction and freed its locks with the old link. Whoever
// owns the connection is told of each reconnect (onReconnect) and of each broken run
// (onRunBroken); the texts of a loss carry no driver text (lostDetail() has it, for logs).
// Both are told, and a new link is opened, only on the thread that opened the connection
// (the GUI thread, whose owner shows boxes): a statement run on another thread (the reader
// of a fill) that meets a loss fails with the loss noted, and the owner mends it once that
// thread has ended (reopenAfterRead).
class OdbcConnection : public Connection
{
public:
    explicit OdbcConnection(SqlDialect dialect = SqlDialect::MySql);
    ~OdbcConnection() override;

    // Opens the connection with a complete connection string, without any prompt.
    bool open(const QString &connectionString);
    // Closes the link and opens it again with the last string, then sends the session
    // statement; refused inside a run whose link was lost. Tells onReconnect.
    bool reconnect();
    QString connectionString() const { return m_connString; }

    // A statement sent after every opening (e.g. SET SESSION sql_mode=...); "" none.
    // Its text comes from the program, never from data.
    void setSessionStatement(const QString &sql) { m_session = sql; }
    QString sessionStatement() const { return m_session; }
    // Whether a statement lost with the connection is repeated after a reconnect
    // (on for MySQL, off for MS SQL Server).
    void setReconnectOnLoss(bool on) { m_retryOnLoss = on; }
    bool reconnectOnLoss() const { return m_retryOnLoss; }
    // Called after each reconnect with its result; without a reconnect on loss (MS SQL)
    // with false for each statement that meets a lost link.
    std::function<void(bool ok)> onReconnect;
    // Called when a run that lost its link has ended: the server undid all of it.
    std::function<void()> onRunBroken;

    SqlDialect sqlDialect() const { return m_dialect; }
    // The server's error number of the last error (0 after a success), its SQLSTATE.
    int lastNativeError() const { return m_native; }
    QString lastSqlState() const { return m_sqlState; }
    // True when the last error is a lost link (see above); lastError() then is a German
    // text without the driver's, which lostDetail() keeps.
    bool lostConnection() const { return m_lost; }
    QString lostDetail() const { return m_lostDetail; }
    // A run lost its link and has not ended yet.
    bool runBroken() const { return m_broken; }
    // Increases with every successful opening; 0 before the first.
    int generation() const;

    // The program's SQL in this dialect's quoting (see above).
    QString normalize(const QString &sql) const;
    // A name quoted for the dialect: `name` or [name].
    QString quoteName(const QString &name) const;

    QString dialect() const override;
    // In service from a successful open() until close(), also while its link is lost
    // and waits for the next statement to open it again.
    bool isOpen() const override;
    void close() override;
    bool exec(const QString &sql, const Params &params = {}) override;
    bool query(const QString &sql, const Params &params, QueryResult &result) override;
    bool queryParts(const QString &sql, const Params &params, int rows,
                    const std::function<bool(QueryResult &)> &take) override;
    std::unique_ptr<Statement> prepare(const QString &sql) override;
    bool begin(TransactionMode mode = TransactionMode::Deferred) override;
    bool commit() override;
    bool rollback() override;
    int transactionDepth() const override { return m_depth; }
    qint64 lastInsertId() const override;
    qint64 changes() const override { return m_changes; }
    QString lastError() const override { return m_error; }
    ErrorKind lastErrorKind() const override { return m_errorKind; }
    // MySQL or MS SQL translation of the local expression language.
    QString preparecmd(const QString &text) const override;
    bool tableExists(const QString &table, const QString &schema = QString()) override;
    QList<ColumnInfo> tableColumns(const QString &table, const QString &schema = QString()) override;

    // Internal (used by its statements).
    struct Shared;
    std::shared_ptr<Shared> shared() const { return m_shared; }
    void noteError(short handleType, void *handle, const QString &context);
    void noteSuccess(qint64 changes);
    // Before a statement: a lost link outside a run is opened again; false (with the
    // error set) when there is no link to run it on.
    bool ensureLive();
    // After a failed statement: a loss outside a run ends with an attempt at a new link;
    // true when the statement may run again on it. Off the owner's thread never.
    bool recoverFromLoss(const QString &sql);

private:
    // The thread that opened the connection, the only one that reconnects and tells.
    bool onOwnThread() const { return std::this_thread::get_id() == m_owner; }

    bool run(const QString &sql, const Params &params);
    bool endTransaction(bool commit);
    bool connectLink();
    void dropLink();
    void noteLostLink(const QString &detail);
    void endBrokenRunWhenDone();
    void noteNamedLock(const QString &sql, bool succeeded, const Value &result);

    SqlDialect m_dialect;
    std::thread::id m_owner = std::this_thread::get_id();
    std::shared_ptr<Shared> m_shared;
    QString m_connString;
    QString m_session;
    bool m_retryOnLoss = true;
    bool m_inService = false; // opened and not closed since
    bool m_lost = false;      // the last error is a lost link
    bool m_broken = false;    // a run lost its link and has not ended yet
    int m_namedLocks = 0;     // server locks the session holds (GET_LOCK)
    QString m_lostDetail;
    int m_depth = 0;
    qint64 m_changes = 0;
    int m_native = 0;
    QString m_sqlState;
    QString m_error;
    ErrorKind m_errorKind = ErrorKind::None;
};

// After a read of `sql` on another thread over c has ended (joined) and failed: when it
// failed for a lost link of an ODBC connection outside a run, the link is opened again
// here, on the owner's thread, which tells the outage; true when the read may run again.
bool reopenAfterRead(Connection &c, const QString &sql);

// Removes the password item (PWD=... / Password=...) from a connection string,
// for messages and logs.
QString connectionStringWithoutPassword(const QString &connectionString);

// An ODBC connection-string value in braces, every closing brace doubled, so that
// a value holding ";" or "}" stays one value.
QString odbcBraced(const QString &value);

} // namespace kita
