#pragma once

// A read that fails every time while the store stays readable: every statement of the session's
// connection whose text holds a piece is broken off while the cut stands, and the cut counts how
// often it met one.

#include "data/session.h"

#include <QByteArray>
#include <cstring>
#include <sqlite3.h>

namespace kita::test {

class StatementsCut
{
public:
    StatementsCut(Session &session, const char *piece) : m_db(session.sqlite().handle()), m_piece(piece)
    {
        sqlite3_progress_handler(m_db, 1, &StatementsCut::step, this);
    }
    ~StatementsCut() { release(); }
    StatementsCut(const StatementsCut &) = delete;
    StatementsCut &operator=(const StatementsCut &) = delete;

    // The store reads whole again.
    void release() { sqlite3_progress_handler(m_db, 0, nullptr, nullptr); }
    // How often a statement holding the piece was broken off.
    int met() const { return m_met; }

private:
    static int step(void *p)
    {
        auto *cut = static_cast<StatementsCut *>(p);
        for (sqlite3_stmt *st = sqlite3_next_stmt(cut->m_db, nullptr); st;
             st = sqlite3_next_stmt(cut->m_db, st))
            if (sqlite3_stmt_busy(st) && sqlite3_sql(st) &&
                std::strstr(sqlite3_sql(st), cut->m_piece.constData())) {
                ++cut->m_met;
                return 1;
            }
        return 0;
    }

    sqlite3 *m_db;
    QByteArray m_piece;
    int m_met = 0;
};

} // namespace kita::test
