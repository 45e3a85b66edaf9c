#pragma once

#include "data/connection.h"

#include <functional>
#include <memory>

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
// A MySQL statement that fails because the server went away (native errors 2006
// and 2013) is repeated once after a reconnect, which sends the session statement
// (sql_mode) again; outside a transaction only, and after 2013 only for reading
// statements, since a change may have been applied before the loss.
class OdbcConnection : public Connection
{
public:
    explicit OdbcConnection(SqlDialect dialect = SqlDialect::MySql);
    ~OdbcConnection() override;

    // Opens the connection with a complete connection string, without any prompt.
    bool open(const QString &connectionString);
    // Closes and opens again with the last string, then sends the session statement.
    bool reconnect();
    QString connectionString() const { return m_connString; }

    // A statement sent after every opening (e.g. SET SESSION sql_mode=...); "" none.
    // Its text comes from the program, never from data.
    void setSessionStatement(const QString &sql) { m_session = sql; }
    QString sessionStatement() const { return m_session; }
    // Whether a statement lost with the connection is repeated after a reconnect
    // (on for MySQL, off for MS SQL Server).
    void setReconnectOnLoss(bool on) { m_retryOnLoss = on; }
    // Called after each automatic reconnect with its result.
    std::function<void(bool ok)> onReconnect;

    SqlDialect sqlDialect() const { return m_dialect; }
    // The server's error number of the last error (0 after a success), its SQLSTATE.
    int lastNativeError() const { return m_native; }
    QString lastSqlState() const { return m_sqlState; }
    // True when the last error says the server went away (2006) or the connection
    // was lost during a query (2013).
    bool lostConnection() const;
    // Increases with every successful opening; 0 before the first.
    int generation() const;

    // The program's SQL in this dialect's quoting (see above).
    QString normalize(const QString &sql) const;
    // A name quoted for the dialect: `name` or [name].
    QString quoteName(const QString &name) const;

    QString dialect() const override;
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
    bool mayRetry(const QString &sql) const;

private:
    bool run(const QString &sql, const Params &params);
    bool endTransaction(bool commit);

    SqlDialect m_dialect;
    std::shared_ptr<Shared> m_shared;
    QString m_connString;
    QString m_session;
    bool m_retryOnLoss = true;
    int m_depth = 0;
    qint64 m_changes = 0;
    int m_native = 0;
    QString m_sqlState;
    QString m_error;
    ErrorKind m_errorKind = ErrorKind::None;
};

// Removes the password item (PWD=... / Password=...) from a connection string,
// for messages and logs.
QString connectionStringWithoutPassword(const QString &connectionString);

// An ODBC connection-string value in braces, every closing brace doubled, so that
// a value holding ";" or "}" stays one value.
QString odbcBraced(const QString &value);

} // namespace kita
