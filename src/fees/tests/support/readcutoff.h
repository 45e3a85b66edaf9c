#pragma once

// A read that fails once while the store stays readable, as a lock or a broken-off read
// does: the next statement of the session's connection whose text holds a piece is
// interrupted, so that the reads before and after it find their rows.

#include "data/session.h"
#include "data/sqliteconnection.h"

#include <QByteArray>
#include <cstring>
#include <sqlite3.h>

namespace kita::test {

class ReadCutOff
{
public:
    // value, when given, is a piece of the statement with its bound values (a key that one
    // read of many is made with).
    // skip: the runs of the read that go through before the one cut off.
    ReadCutOff(Session &session, const char *piece, const char *value = nullptr, int skip = 0)
        : m_db(session.sqlite().handle()), m_piece(piece), m_value(value ? value : ""), m_skip(skip)
    {
        sqlite3_progress_handler(m_db, 1, &ReadCutOff::step, this);
    }
    ~ReadCutOff() { sqlite3_progress_handler(m_db, 0, nullptr, nullptr); }
    ReadCutOff(const ReadCutOff &) = delete;
    ReadCutOff &operator=(const ReadCutOff &) = delete;

    // The read was met and cut off.
    bool done() const { return m_done; }

private:
    static int step(void *p)
    {
        auto *cut = static_cast<ReadCutOff *>(p);
        if (cut->m_done)
            return 0;
        for (sqlite3_stmt *st = sqlite3_next_stmt(cut->m_db, nullptr); st;
             st = sqlite3_next_stmt(cut->m_db, st))
            if (const char *sql = sqlite3_sql(st); sqlite3_stmt_busy(st) && sql &&
                                                   std::strstr(sql, cut->m_piece.constData()) &&
                                                   cut->withValue(st)) {
                // A statement kept prepared is the same one run again: its count of runs tells.
                const int run = sqlite3_stmt_status(st, SQLITE_STMTSTATUS_RUN, 0);
                if (st != cut->m_seen || run != cut->m_seenRun) {
                    cut->m_seen = st;
                    cut->m_seenRun = run;
                    ++cut->m_met;
                }
                if (cut->m_met <= cut->m_skip)
                    return 0;
                cut->m_done = true;
                return 1;
            }
        return 0;
    }

    bool withValue(sqlite3_stmt *st) const
    {
        if (m_value.isEmpty())
            return true;
        char *expanded = sqlite3_expanded_sql(st);
        const bool found = expanded && std::strstr(expanded, m_value.constData());
        sqlite3_free(expanded);
        return found;
    }

    sqlite3 *m_db;
    QByteArray m_piece, m_value;
    int m_skip = 0, m_met = 0, m_seenRun = -1;
    sqlite3_stmt *m_seen = nullptr;
    bool m_done = false;
};

} // namespace kita::test
