#pragma once

// A read the store refuses, planted in a client's SQLite file: while one stands, a statement
// prepared on the file that reads the column of the table is refused, as a file that lost the
// column would refuse it. By default every such read is refused; a test that needs the reads
// before the one it breaks lets those through and refuses only as many as it names.

#include <QByteArray>
#include <limits>
#include <sqlite3.h>

namespace kita::test {

// Which of a column's reads are refused: after the first letThrough, the next refused ones
// (each place a statement names the column is a read).
struct ColumnReads
{
    static constexpr int kEvery = std::numeric_limits<int>::max();
    int letThrough = 0;
    int refused = kEvery;
};

class UnreadableColumn
{
public:
    UnreadableColumn(sqlite3 *db, const char *table, const char *column, ColumnReads reads = {})
        : m_db(db), m_table(table), m_column(column), m_reads(reads)
    {
        sqlite3_set_authorizer(m_db, &UnreadableColumn::refuse, this);
    }
    ~UnreadableColumn() { sqlite3_set_authorizer(m_db, nullptr, nullptr); }
    UnreadableColumn(const UnreadableColumn &) = delete;
    UnreadableColumn &operator=(const UnreadableColumn &) = delete;

    // How many reads of the column were refused so far.
    int refusals() const { return m_refusals; }

private:
    static int refuse(void *self, int action, const char *table, const char *column, const char *,
                      const char *)
    {
        auto *u = static_cast<UnreadableColumn *>(self);
        if (action != SQLITE_READ || !table || !column || qstricmp(table, u->m_table) != 0 ||
            qstricmp(column, u->m_column) != 0)
            return SQLITE_OK;
        if (u->m_seen++ < u->m_reads.letThrough || u->m_refusals >= u->m_reads.refused)
            return SQLITE_OK;
        ++u->m_refusals;
        return SQLITE_DENY;
    }
    sqlite3 *m_db;
    const char *m_table, *m_column;
    ColumnReads m_reads;
    int m_seen = 0, m_refusals = 0;
};

} // namespace kita::test
