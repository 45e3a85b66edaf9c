#include "data/sqliteconnection.h"

#include <sqlite3.h>
#include <utility>

namespace kita {

namespace {

struct LockHolds
{
    int holds = 0;
    bool told = false;
    QList<SqliteConnection *> quiet; // found locked under the holds
};

LockHolds &lockHolds()
{
    static LockHolds h;
    return h;
}

} // namespace

SqliteLockToldOnce::SqliteLockToldOnce()
{
    ++lockHolds().holds;
}

SqliteLockToldOnce::~SqliteLockToldOnce()
{
    LockHolds &h = lockHolds();
    if (--h.holds > 0)
        return;
    for (SqliteConnection *c : std::as_const(h.quiet)) {
        c->m_lockQuiet = false;
        if (c->m_db)
            sqlite3_busy_timeout(c->m_db, c->m_busyMs);
    }
    h.quiet.clear();
    h.told = false;
}

bool SqliteLockToldOnce::tellLock(SqliteConnection *c)
{
    LockHolds &h = lockHolds();
    if (h.holds <= 0)
        return true;
    // The file is known taken: the connection's statements after this one do not wait again.
    if (!c->m_lockQuiet) {
        c->m_lockQuiet = true;
        h.quiet << c;
        if (c->m_db)
            sqlite3_busy_timeout(c->m_db, 0);
    }
    return !std::exchange(h.told, true);
}

void SqliteLockToldOnce::forget(SqliteConnection *c)
{
    lockHolds().quiet.removeAll(c);
}

} // namespace kita
