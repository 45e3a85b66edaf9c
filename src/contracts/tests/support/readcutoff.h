#pragma once

#include "data/session.h"
#include "data/sqliteconnection.h"

#include <QByteArray>
#include <cstring>
#include <sqlite3.h>

namespace kita::test {

// The next time a statement whose text holds the part given is the only one of the session's
// connection under way, the engine interrupts it, once: the read fails as a read cut off does.
class ReadCutOff
{
public:
    ReadCutOff(Session &session, const char *statement)
        : m_db(session.sqlite().handle()), m_statement(statement)
    {
        sqlite3_progress_handler(
            m_db, 1,
            [](void *p) {
                auto *cut = static_cast<ReadCutOff *>(p);
                if (cut->m_done)
                    return 0;
                sqlite3_stmt *busy = nullptr;
                for (sqlite3_stmt *st = sqlite3_next_stmt(cut->m_db, nullptr); st;
                     st = sqlite3_next_stmt(cut->m_db, st))
                    if (sqlite3_stmt_busy(st)) {
                        if (busy)
                            return 0;
                        busy = st;
                    }
                if (!busy || !std::strstr(sqlite3_sql(busy), cut->m_statement.constData()))
                    return 0;
                cut->m_done = true;
                return 1;
            },
            this);
    }
    ~ReadCutOff() { sqlite3_progress_handler(m_db, 0, nullptr, nullptr); }
    ReadCutOff(const ReadCutOff &) = delete;
    ReadCutOff &operator=(const ReadCutOff &) = delete;
    bool done() const { return m_done; }

private:
    sqlite3 *m_db;
    QByteArray m_statement;
    bool m_done = false;
};

} // namespace kita::test
