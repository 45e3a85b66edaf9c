#pragma once

// An MS SQL Server cannot run here: this connection stands in for one. It keeps
// every statement with its bound values, and answers queries from a function the
// test gives (the server's catalogue, say).

#include "data/odbcconnection.h"

#include <QHash>
#include <QStringList>
#include <functional>
#include <memory>

namespace kita::test {

struct RecordedStatement
{
    QString sql;
    Params params;
};

class RecordingConnection : public OdbcConnection
{
public:
    explicit RecordingConnection(SqlDialect dialect = SqlDialect::MsSql) : OdbcConnection(dialect) {}

    // Answers a query; false makes it fail. Unset: every query gives no rows.
    std::function<bool(const QString &sql, const Params &params, QueryResult &result)> answer;
    // Told of every executed statement (a server that changes with them).
    std::function<void(const QString &sql)> onExec;
    // Rows an executed statement reports as touched.
    qint64 rowsTouched = 1;

    // The tables a business object finds, by lower-case name, with their columns.
    QHash<QString, QList<ColumnInfo>> tables;

    QList<RecordedStatement> statements; // executed, in order
    QList<RecordedStatement> queries;    // queried, in order

    QStringList executedSql() const
    {
        QStringList out;
        for (const RecordedStatement &s : statements)
            out << s.sql;
        return out;
    }

    bool isOpen() const override { return true; }
    void close() override {}
    bool exec(const QString &sql, const Params &params = {}) override
    {
        statements.append({sql, params});
        m_touched = rowsTouched;
        if (onExec)
            onExec(sql);
        return true;
    }
    bool query(const QString &sql, const Params &params, QueryResult &result) override
    {
        queries.append({sql, params});
        result = QueryResult();
        return answer ? answer(sql, params, result) : true;
    }
    std::unique_ptr<Statement> prepare(const QString &sql) override
    {
        return std::make_unique<Recorder>(*this, sql);
    }
    bool tableExists(const QString &table, const QString & = QString()) override
    {
        return tables.contains(table.toLower());
    }
    QList<ColumnInfo> tableColumns(const QString &table, const QString & = QString()) override
    {
        return tables.value(table.toLower());
    }
    bool begin(TransactionMode = TransactionMode::Deferred) override { return true; }
    bool commit() override { return true; }
    bool rollback() override { return true; }
    int transactionDepth() const override { return 0; }
    qint64 lastInsertId() const override { return m_lastId; }
    qint64 changes() const override { return m_touched; }
    QString lastError() const override { return QString(); }
    ErrorKind lastErrorKind() const override { return ErrorKind::None; }

private:
    // A prepared statement that records itself when it runs; a query through it
    // reads the rows the answer gives.
    class Recorder : public Statement
    {
    public:
        Recorder(RecordingConnection &c, const QString &sql) : m_c(c), m_sql(sql) {}
        bool isValid() const override { return true; }
        bool bind(int place, const Value &v) override
        {
            if (place < 1)
                return false;
            while (m_params.size() < place)
                m_params.append(Value());
            m_params[place - 1] = v;
            return true;
        }
        bool bind(const QString &, const Value &) override { return false; }
        bool exec() override
        {
            m_c.statements.append({m_sql, m_params});
            m_c.m_touched = m_c.rowsTouched;
            if (m_sql.trimmed().startsWith(QStringLiteral("INSERT"), Qt::CaseInsensitive))
                ++m_c.m_lastId;
            m_result = QueryResult();
            m_row = -1;
            if (m_sql.trimmed().startsWith(QStringLiteral("SELECT"), Qt::CaseInsensitive) && m_c.answer)
                return m_c.answer(m_sql, m_params, m_result);
            return true;
        }
        bool next() override { return ++m_row < m_result.size(); }
        Value value(int column) const override { return m_result.rows.value(m_row).value(column); }
        int columnCount() const override { return int(m_result.columns.size()); }
        ColumnInfo column(int column) const override { return m_result.columns.value(column); }
        void reset(bool clearBindings = false) override
        {
            m_row = -1;
            if (clearBindings)
                m_params.clear();
        }
        qint64 changes() const override { return m_c.m_touched; }

    private:
        RecordingConnection &m_c;
        QString m_sql;
        Params m_params;
        QueryResult m_result;
        int m_row = -1;
    };

    qint64 m_touched = 0;
    qint64 m_lastId = 0;
};

} // namespace kita::test
