#pragma once

#include "data/session.h"

#include <QString>

namespace kita::usersdb {

// The current session's connection, or none while no database is open.
inline Connection *db()
{
    Session *s = currentSession();
    return s && s->isOpen() ? &s->connection() : nullptr;
}

// A system table's name with the schema the session attaches it under.
inline QString sysTable(const char *name)
{
    return QString::fromLatin1(Session::kSystemSchema) + u'.' + QString::fromLatin1(name);
}

} // namespace kita::usersdb
