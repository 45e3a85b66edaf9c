#include "users/usersinstall.h"

#include "app/xapplication.h"
#include "data/boenv.h"
#include "data/bofactory.h"
#include "data/hooks.h"
#include "data/odbc.h"
#include "data/session.h"
#include "data/systables.h"
#include "io/batchrun.h"
#include "io/hooks.h"
#include "ui/hooks.h"
#include "users/basegroup.h"
#include "users/shippedtables.h"
#include "users/sysbos.h"
#include "users/usertables.h"
#include "users/xuser.h"
#include "util/messages.h"

#include <QDir>
#include <memory>

namespace kita {

namespace {

// The system folder's database for the login and the logout, while no client's
// session is open (the client login opens that one after the user login).
std::unique_ptr<Session> &loginSession()
{
    static std::unique_ptr<Session> s;
    return s;
}

// Makes a session on the system folder current for the lifetime of the guard, unless
// one is open already; the system tables with the shipped rights areas and roles are there.
class SystemData
{
public:
    explicit SystemData(const xapplication &app)
    {
        if (Session *s = currentSession(); s && s->isOpen())
            return;
        std::unique_ptr<Session> &own = loginSession();
        // One left open by a start whose login failed may be of another installation.
        if (own && own->isOpen() &&
            QDir::cleanPath(own->systemFolder()) != QDir::cleanPath(QDir::fromNativeSeparators(app.csyspath)))
            own.reset();
        if (!own)
            own = std::make_unique<Session>();
        if (!own->isOpen() && !own->openSystem(app.csyspath)) {
            MsgErr(own->lastError());
            return;
        }
        m_scope = std::make_unique<ScopedSession>(own.get());
        // On a server the users are kept in its database, whose update made the tables.
        if (app.lserverdb) {
            Connection *c = systemConnection();
            if (!c || !createUserTables(*c) || !fillShippedRoles(*c))
                MsgErr(
                    QStringLiteral("Die Benutzertabellen der Datenbank können nicht eingerichtet werden."));
            return;
        }
        if (!createSystemTables(own->connection()) || !createUserTables(own->connection()) ||
            !fillShippedRoles(own->connection()))
            MsgErr(QStringLiteral("Die Benutzertabellen im Systemverzeichnis können nicht angelegt werden."));
    }
    bool open() const
    {
        Session *s = currentSession();
        return s && s->isOpen() && systemConnection();
    }

private:
    std::unique_ptr<ScopedSession> m_scope;
};

void installLoginSteps(xapplication &app)
{
    app.steps.userlogin = [&app] {
        SystemData data(app);
        if (!data.open())
            return false;
        // Made here, before anyone works in a group; one that cannot be made leaves the
        // unattended start without its group, which it says.
        ensureBaseClientGroup();
        xuser &user = currentUser();
        user.lbatch = app.lautologin;
        user.cdatabasemode = app.cdatabasemode;
        if (!user.login())
            return false;
        app.nusernr = user.nusernr;
        app.ladminmode = user.ladminmode;
        if (user.nmangroupnr > 0) {
            app.nmangroupnr = user.nmangroupnr;
            // A client made in this session joins the group it works in.
            setBoClientGroupNumber(user.nmangroupnr);
        }
        return true;
    };
    app.steps.userlogout = [&app] {
        {
            SystemData data(app);
            if (data.open())
                currentUser().logout();
        }
        loginSession().reset();
    };
}

} // namespace

void installRunRight()
{
    ioHooks().batchRight = [](BatchRight right) {
        return right == BatchRight::None || currentUser().ladminmode;
    };
}

void installUsers(xapplication &app)
{
    installRunRight();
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
    installLoginSteps(app);
    StartSteps &st = app.steps;
    st.manlogin = [next = std::move(st.manlogin)] {
        if (next && !next())
            return false;
        Session *s = currentSession();
        return !s || !s->isOpen() || (createUserTables(s->connection()) && fillShippedRoles(s->connection()));
    };
}

} // namespace kita
