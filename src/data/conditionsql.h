#pragma once

#include "data/connection.h"

#include <QList>
#include <QString>

namespace kita {

class xdatareader;

// A table of a query as a condition may name it: alias (the table name when the query
// gives none) and table.
struct ConditionTable
{
    QString alias;
    QString table;
};

// The tables of a from clause and its joins ("%d\kind a LEFT JOIN gruppe g ON ...").
QList<ConditionTable> conditionTables(const QString &fromAndJoins);

struct CompiledCondition
{
    bool ok = false;
    QString sql;   // with "?" places
    Params params; // their values, in order
    QString error; // "Die Bedingung ist ungültig: ..." when refused
};

// Turns a condition written in the program's condition language (stored search
// patterns, conditions the user types) into SQL of one dialect ("sqlite", "mysql",
// "mssql"). Nothing of the text reaches the statement as it was written: every literal
// becomes a bound value, names must be columns of the query's tables (checked against
// the catalogue), and only comparisons, .AND./.OR./.NOT., "$" and a short list of
// functions pass. Everything else is refused with a message naming what was refused.
class ConditionCompiler
{
public:
    explicit ConditionCompiler(const QString &dialect = QStringLiteral("sqlite"));

    // The first table added is the main table: a bare field name is looked up there first.
    void addTable(const QString &alias, const QString &table);
    void addTables(const QList<ConditionTable> &tables);

    CompiledCondition compile(const QString &condition) const;

private:
    QString m_dialect;
    QList<ConditionTable> m_tables;
};

// Compiles for the query of a data reader: its tables (from clause and joins) and the
// dialect it runs in.
CompiledCondition compileCondition(const QString &condition, const xdatareader &sql);

// "Die Bedingung ist ungültig: " + detail.
QString invalidConditionText(const QString &detail);

} // namespace kita
