#pragma once

#include "data/connection.h"

#include <gtest/gtest.h>

namespace kita::test {

// Makes the outermost commit of the connection fail after the first row written to the
// table: that row adds a row of a deferred foreign key without its parent, which SQLite
// checks only when the transaction commits.
inline void failCommitAfterWriteTo(Connection &c, const QString &table)
{
    for (const QString &sql :
         {QStringLiteral("PRAGMA foreign_keys = ON"),
          QStringLiteral("CREATE TABLE main.commitparent (id INTEGER PRIMARY KEY)"),
          QStringLiteral("CREATE TABLE main.commitguard (id INTEGER REFERENCES commitparent(id) DEFERRABLE "
                         "INITIALLY DEFERRED)"),
          QStringLiteral("CREATE TRIGGER main.commitfails AFTER INSERT ON ") + table +
              QStringLiteral(" BEGIN INSERT INTO commitguard VALUES (1); END")})
        ASSERT_TRUE(c.exec(sql)) << sql.toStdString() << " " << c.lastError().toStdString();
}

} // namespace kita::test
