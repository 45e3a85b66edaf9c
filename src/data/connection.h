#pragma once

#include "util/value.h"

#include <QHash>
#include <QList>
#include <QSharedPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace kita {

// Positional parameters of a statement ("?" places, in order).
using Params = QList<Value>;

// One column of a result: its name and the field type read from the column's
// declared type (C M X N I Y D T L; '\0' when the column has no declared type, as
// expressions and aggregates have, where the value's storage class decides).
struct ColumnInfo
{
    QString name;
    QChar type;
    int width = 0;
    int decimals = 0;
};

class BoTableDef;

// A table as the business objects open it: whether it exists and its columns, with the
// field table made from them (filled by the first object that opens the table; shared,
// never changed afterwards).
struct TableShape
{
    bool exists = false;
    QList<ColumnInfo> columns;
    QSharedPointer<BoTableDef> fields;
    // The texts of the objects' statements of the table, by their kind and key field.
    QHash<QString, QString> statements;
};

// A whole result in memory: the columns and the rows as typed values.
struct QueryResult
{
    QList<ColumnInfo> columns;
    QList<QList<Value>> rows;

    int size() const { return int(rows.size()); }
    bool isEmpty() const { return rows.isEmpty(); }
    // Index of a column by name, case-insensitive; -1 when missing.
    int columnIndex(const QString &name) const;
    // The same for a column the reader counts on: a missing one is logged under "kita.data"
    // (a misspelt name).
    int requireColumn(const QString &name) const;
    // Value of a row's column by name; null when row or column is missing. A column the
    // result lacks is logged as requireColumn does; valueOr is for a column that may be
    // missing, and gives def when row or column is missing.
    Value value(int row, const QString &column) const;
    Value valueOr(int row, const QString &column, const Value &def = Value()) const;
    // First column of the first row; def when there is none or it is null.
    Value first(const Value &def = Value()) const;
};

// A query that stopped reading its rows on an error, not at their end: the engine's code
// and text, and the statement's text.
struct StepFailure
{
    int code = 0;
    QString text;
    QString sql;
    bool isSet() const { return code != 0; }
};

// A prepared statement, reusable in loops: bind, exec, read rows, reset, bind again.
class Statement
{
public:
    virtual ~Statement();

    virtual bool isValid() const = 0;
    // Binds a value to the 1-based place ("?" or "?NNN").
    virtual bool bind(int place, const Value &v) = 0;
    // Binds a value to a named place (":name", "@name" or "$name"; name given without the sign).
    virtual bool bind(const QString &name, const Value &v) = 0;
    // Binds the values to the places 1..n.
    bool bindAll(const Params &params);
    // Binds n values lying one after another to the places first, first + 1, ...: a
    // record's fields, bound for every row written, in one call. False when a value
    // could not be bound (every other one is bound still).
    virtual bool bindPlaces(int first, const Value *values, int n);
    // Runs the statement. A query is then placed before its first row (call next()).
    // False on an error (the connection's lastError tells it).
    virtual bool exec() = 0;
    // Moves to the next row of a query; false at the end or on an error (stepFailed()).
    virtual bool next() = 0;
    // The last next() stopped on an error before the end of the rows: a reader that takes
    // that for the end loses rows.
    virtual bool stepFailed() const { return false; }
    // The current row's value of a column (0-based), typed by the column's declared type.
    virtual Value value(int column) const = 0;
    // The current row's value by column name, case-insensitive: a column the statement lacks
    // is logged under "kita.data" and reads as null; valueOr gives def for it silently.
    Value value(const QString &column) const;
    Value valueOr(const QString &column, const Value &def = Value()) const;
    // The value read as the given field type, for columns without a declared type
    // (an aggregate over an amount column: valueAs(0, 'Y')).
    virtual Value valueAs(int column, QChar type) const;
    virtual int columnCount() const = 0;
    virtual ColumnInfo column(int column) const = 0;
    // Makes the statement runnable again; bindings stay unless clearBindings is set.
    virtual void reset(bool clearBindings = false) = 0;
    // Rows changed by the last exec of an INSERT, UPDATE or DELETE.
    virtual qint64 changes() const = 0;
};

class Connection;

// A statement text that is a constant of the program (a key draw's read), numbered when
// it is made: a connection finds the statement it keeps for it by the number, without
// hashing the text at each use. Only for texts made once (static objects).
class KeptSql
{
public:
    // How the statement goes back to its connection after a lease: unbound, or, for a
    // text whose one caller binds every place before each run (a key draw's move),
    // with its bindings kept, so that a value bound again as it was costs no bind.
    enum class Bindings { Cleared, KeptForTheNextRun };
    explicit KeptSql(QString sql, Bindings bindings = Bindings::Cleared);
    const QString &text() const { return m_text; }
    int number() const { return m_number; }
    bool keepsBindings() const { return m_keepsBindings; }

private:
    QString m_text;
    int m_number;
    bool m_keepsBindings;
};

// A prepared statement lent by its connection's cache (Connection::cached); it goes
// back to the cache, reset and unbound (unless its text keeps its bindings), when the
// lease ends. Leases that outlive the connection or its opening simply finalize their
// statement.
class CachedStatement
{
public:
    CachedStatement() = default;
    CachedStatement(CachedStatement &&other) noexcept = default;
    CachedStatement &operator=(CachedStatement &&other) noexcept;
    ~CachedStatement();

    Statement *get() const;
    Statement *operator->() const { return get(); }
    Statement &operator*() const { return *get(); }
    bool isValid() const { return get() && get()->isValid(); }
    explicit operator bool() const { return get() != nullptr; }
    // Ends the lease early.
    void reset() { giveBack(); }

private:
    friend class Connection;
    struct Entry;
    struct Pool;
    void giveBack();

    std::shared_ptr<Entry> m_entry;
    std::weak_ptr<Pool> m_pool;
};

// A dialect-neutral connection to one database. Every value reaches SQL as a bound
// parameter; SQL texts come from the program's own code only. Methods never throw:
// they return false and leave the reason in lastError().
class Connection
{
public:
    enum class TransactionMode { Deferred, Immediate, Exclusive };
    enum class ErrorKind { None, Busy, Constraint, Other };

    Connection();
    virtual ~Connection();

    // "sqlite", later "mysql" and "mssql".
    virtual QString dialect() const = 0;
    virtual bool isOpen() const = 0;
    virtual void close() = 0;

    // Runs one statement (or several without parameters when params is empty and
    // the text holds several). True on success, also when no row was touched.
    virtual bool exec(const QString &sql, const Params &params = {}) = 0;
    // Runs a query and collects its rows.
    virtual bool query(const QString &sql, const Params &params, QueryResult &result) = 0;
    // Runs a query and hands its rows on in parts of at most `rows` rows, each with
    // the columns, and at least one part (without rows for an empty result), so a
    // long result is never held whole. False on an error, or when take refuses a part
    // (it returns false); the parts taken before stay taken.
    virtual bool queryParts(const QString &sql, const Params &params, int rows,
                            const std::function<bool(QueryResult &)> &take);
    // First column of the first row; def when none, null or failed.
    Value selectValue(const QString &sql, const Params &params = {}, const Value &def = Value());
    // A prepared statement; an invalid one (isValid() false) when the text does not compile.
    virtual std::unique_ptr<Statement> prepare(const QString &sql) = 0;
    // A prepared statement for a text the program runs again and again (key draws,
    // a table's insert and update), kept by the connection between its uses: the
    // same statement while none of its users holds it, else one of its own. An
    // invalid one as prepare() gives it.
    CachedStatement cached(const QString &sql);
    // The same for a text numbered once (KeptSql): found by its number, not its text.
    CachedStatement cached(const KeptSql &sql);

    // Transactions nest: the outermost begin starts a transaction in the given mode,
    // inner ones set savepoints. commit/rollback end the innermost level; rolling
    // back an inner level keeps the outer one running.
    virtual bool begin(TransactionMode mode = TransactionMode::Deferred) = 0;
    virtual bool commit() = 0;
    virtual bool rollback() = 0;
    virtual int transactionDepth() const = 0;

    // Key of the last inserted row.
    virtual qint64 lastInsertId() const = 0;
    // Rows changed by the last exec.
    virtual qint64 changes() const = 0;
    // Text of the last error ("" after a success); a lock that could not be had
    // gives a German message for the user.
    virtual QString lastError() const = 0;
    virtual ErrorKind lastErrorKind() const = 0;

    // Translates a condition or expression written in the local expression language
    // into this dialect (".T.", "==", "#", "{}", allt( ... ). Literals stay untouched.
    virtual QString preparecmd(const QString &text) const = 0;

    // Whether a table (or view) exists; schema "" searches main, attached and temp.
    virtual bool tableExists(const QString &table, const QString &schema = QString()) = 0;
    // Column names and types of a table, from its declared types.
    virtual QList<ColumnInfo> tableColumns(const QString &table, const QString &schema = QString()) = 0;

    // The existence and columns of a table, read once and kept until a statement this
    // connection runs creates, alters or drops a table or view of that name, or attaches
    // or detaches a database: every business object opens its table, for every record a
    // run makes. A table that is missing is looked up again at the next call.
    std::shared_ptr<TableShape> tableShape(const QString &table, const QString &schema = QString());
    // Forgets every kept shape: for a change of the schema made past the connection's
    // statements, and when the connection opens another database.
    void forgetTableShapes();
    // Changes whenever kept shapes are dropped (by the statements and calls above, or
    // another opening) and is never the same for two connections: what a caller learnt
    // from a shape the connection keeps holds as long as the shape while the number stays.
    quint64 shapeGeneration() const { return m_shapeGeneration; }
    // Internal: called by the connections and their statements with every statement text
    // they run, so that a change of a table's shape is noticed.
    void noteStatementText(const QString &sql);

protected:
    // Drops the kept statements (on closing: they belong to the old opening).
    void clearStatementCache();

private:
    CachedStatement lend(std::shared_ptr<CachedStatement::Entry> *kept, const QString &sql);
    void shapesChanged();

    std::shared_ptr<CachedStatement::Pool> m_pool;
    QHash<QString, std::shared_ptr<TableShape>> m_shapes; // by "schema\x1ftable", lower case
    quint64 m_shapeGeneration;
};

// Rolls back unless committed: for early returns inside a transaction.
class Transaction
{
public:
    explicit Transaction(Connection &c,
                         Connection::TransactionMode mode = Connection::TransactionMode::Deferred);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    bool isActive() const { return m_active; }
    bool commit();
    void rollback();

private:
    Connection &m_c;
    bool m_active = false;
};

// Field type of a declared column type as the catalogue writes it ("CHAR(30)",
// "NUMERIC(8,2)", "CURRENCY", "DATE", ...); fills width and decimals. '\0' when unknown.
QChar fieldTypeOfDeclared(const QString &declared, int *width = nullptr, int *decimals = nullptr);

} // namespace kita
