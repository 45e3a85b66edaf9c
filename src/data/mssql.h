#pragma once

#include "data/odbc.h"

namespace kita {

// The application's SQL connection to MS SQL Server (the program's `odbc` when the system
// ini's [ODBC-Connection] SQLDBMS is "MSSQL"): the interface of xodbc with its own
// settings, connection string, literals and translation, no reconnect and no data
// source name, and the schema operations the server updaters use.
class xodbcmssql : public xodbc
{
public:
    xodbcmssql();
    // Over a connection of the caller's (it must speak the MS SQL dialect).
    explicit xodbcmssql(std::unique_ptr<OdbcConnection> connection);

    QString cserver;
    QString codbcdriver;
    // The system-ini section of the settings.
    QString cinisect = QStringLiteral("ODBC-Connection");

    QString getconnectionstring() override;
    bool connect() override;
    QString kvqtosql(const Value &value, QChar type, int length = 0) const override;
    Value sqltokvq(const Value &value, QChar type) const override;
    QString preparecmd(const QString &text) const override;
    bool gettablesdef() override;
    bool getfieldsdef(const QString &table) override;

    void dropconstraints(const QString &table, const QString &field);
    bool dropconstraint(const QString &table, const QString &name);
    bool isconstraint(const QString &name);
    bool dropindex(const QString &table, const QString &index);
    bool isuserconnection(const QString &user, const QString &password);

    // The statements behind the schema operations (names from the server's own
    // catalogue are quoted; values are bound).
    static QString constraintsOfColumnSql();
    // The name patterns of a column's constraints, in the order they are tried.
    static QStringList constraintNamePatterns(const QString &table, const QString &field);
    static QString dropConstraintSql(const QString &table, const QString &name);
    static QString isConstraintSql();
    static QString indexSql();
    static QString dropIndexSql(const QString &table, const QString &index);
    // The connection string for a login check: user and password braced.
    QString userConnectionString(const QString &user, const QString &password) const;
};

} // namespace kita
