#pragma once

// A read the store refuses, planted in a client's SQLite file: while one stands, every
// statement prepared on the file that reads the column of the table is refused, as a file
// that lost the column would refuse it.

#include <QByteArray>
#include <sqlite3.h>

namespace kita::test {

class UnreadableColumn
{
public:
    UnreadableColumn(sqlite3 *db, const char *table, const char *column)
        : m_db(db), m_table(table), m_column(column)
    {
        sqlite3_set_authorizer(m_db, &UnreadableColumn::refuse, this);
    }
    ~UnreadableColumn() { sqlite3_set_authorizer(m_db, nullptr, nullptr); }
    UnreadableColumn(const UnreadableColumn &) = delete;
    UnreadableColumn &operator=(const UnreadableColumn &) = delete;

private:
    static int refuse(void *self, int action, const char *table, const char *column, const char *,
                      const char *)
    {
        const auto *u = static_cast<const UnreadableColumn *>(self);
        return action == SQLITE_READ && table && column && qstricmp(table, u->m_table) == 0 &&
                       qstricmp(column, u->m_column) == 0
                   ? SQLITE_DENY
                   : SQLITE_OK;
    }
    sqlite3 *m_db;
    const char *m_table, *m_column;
};

} // namespace kita::test
