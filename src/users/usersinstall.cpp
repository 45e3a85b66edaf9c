#include "users/usersinstall.h"

#include "app/xapplication.h"
#include "data/bofactory.h"
#include "data/hooks.h"
#include "data/session.h"
#include "ui/hooks.h"
#include "users/sysbos.h"
#include "users/usertables.h"
#include "users/xuser.h"

namespace kita {

void installUsers(xapplication &app)
{
    uiHooks().rightsResolver = [](const QString &module, QChar letter) {
        return currentUser().allowed(module, QString(letter));
    };
    uiHooks().adminRightResolver = [] { return currentUser().ladminmode; };
    dataHooks().rolePermResolver = [](qint64 rolenr, qint64 usernr, const QString &stored) {
        const QString perm = currentUser().getroleperm(rolenr);
        return perm.isEmpty() ? stored : xuser::storedUserPerm(usernr, perm);
    };
    registerUserTables();
    registerUserBos(boFactory());
    StartSteps &st = app.steps;
    st.manlogin = [next = std::move(st.manlogin)] {
        if (next && !next())
            return false;
        Session *s = currentSession();
        return !s || !s->isOpen() || createUserTables(s->connection());
    };
}

} // namespace kita
