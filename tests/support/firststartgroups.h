#pragma once

// What the first start of an installation writes for its client groups, by the program's
// own steps: the base group, its clients its members, and the region chosen at the first
// start in it and in the users.

#include "data/session.h"
#include "users/basegroup.h"
#include "users/usertables.h"
#include "util/appcontext.h"

#include <QString>

namespace kita::test {

inline bool firstStartGroups(const QString &systemDir, const QString &region)
{
    SimpleContext ctx;
    ScopedAppContext scope(&ctx);
    Session s;
    if (!s.openSystem(systemDir))
        return false;
    ScopedSession current(&s);
    return createUserTables(s.connection()) && ensureBaseClientGroup() != BaseGroup::Failed &&
           storeInstallationRegion(region);
}

} // namespace kita::test
