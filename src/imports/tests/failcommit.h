#pragma once

#include "data/connection.h"

#include <gtest/gtest.h>

namespace kita::test {

namespace detail {
inline void failCommitBy(Connection &c, const QString &trigger, const QString &event, const QString &table,
                         const QString &when)
{
    for (const QString &sql :
         {QStringLiteral("PRAGMA foreign_keys = ON"),
          QStringLiteral("CREATE TABLE IF NOT EXISTS main.commitparent (id INTEGER PRIMARY KEY)"),
          QStringLiteral("CREATE TABLE IF NOT EXISTS main.commitguard (id INTEGER REFERENCES "
                         "commitparent(id) DEFERRABLE INITIALLY DEFERRED)"),
          trigger + QStringLiteral(" AFTER ") + event + QStringLiteral(" ON ") + table +
              (when.isEmpty() ? QString() : QStringLiteral(" WHEN ") + when) +
              QStringLiteral(" BEGIN INSERT INTO commitguard VALUES (1); END")})
        ASSERT_TRUE(c.exec(sql)) << sql.toStdString() << " " << c.lastError().toStdString();
}
} // namespace detail

// Makes the outermost commit of the connection fail after the first row the event (INSERT or
// UPDATE, with an optional condition on NEW) wrote to the table: that row adds a row of a
// deferred foreign key without its parent, which SQLite checks only when the transaction
// commits.
inline void failCommitAfter(Connection &c, const QString &event, const QString &table,
                            const QString &when = QString())
{
    detail::failCommitBy(c, QStringLiteral("CREATE TRIGGER main.commitfails"), event, table, when);
}

// The same for a table of the attached system schema (schema.table): the trigger is a
// temporary one, which alone may stand on another schema's table.
inline void failCommitAfterSystemWrite(Connection &c, const QString &event, const QString &table,
                                       const QString &when = QString())
{
    detail::failCommitBy(c, QStringLiteral("CREATE TEMP TRIGGER commitfails"), event, table, when);
}

inline void failCommitAfterWriteTo(Connection &c, const QString &table)
{
    failCommitAfter(c, QStringLiteral("INSERT"), table);
}

// Commits succeed again.
inline void letCommitsSucceed(Connection &c)
{
    ASSERT_TRUE(c.exec(QStringLiteral("DROP TRIGGER main.commitfails"))) << c.lastError().toStdString();
}

} // namespace kita::test
