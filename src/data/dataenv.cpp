/*
 * Captures the current session, client and user as one value, and looks up a client's facility
 * name from such a value, so that the client need not be current.
 */
#include "data/dataenv.h"

#include "data/boenv.h"
#include "data/connection.h"
#include "data/odbc.h"
#include "data/session.h"
#include "util/appcontext.h"

namespace kita {

DataEnv currentDataEnv()
{
    // Later changes of client or user don't reach this copy; the session pointer is only borrowed.
    DataEnv env;
    env.session = currentSession();
    env.clientNumber = appContext().clientNumber();
    env.clientId = appContext().clientId();
    env.clientGroupNumber = boClientGroupNumber();
    env.userNumber = boUserNumber();
    env.userName = boUserName();
    env.userRegion = boUserRegion();
    return env;
}

QString facilityName(const DataEnv &env)
{
    // The clients' records are the server's while the program works on one.
    const QString table = QStringLiteral("sysman");
    const bool onServer = isServerTable(table);
    Session *s = env.session;
    // For a server table env.session is not consulted; locally, a null or closed session gives "".
    Connection *c = onServer ? serverConnection() : s && s->isOpen() ? &s->connection() : nullptr;
    const QString sys = QString::fromLatin1(Session::kSystemSchema);
    if (!c || !c->tableExists(table, onServer ? QString() : sys))
        return QString();
    // Only the local table is qualified with the system schema, as in the check above.
    return c
        ->selectValue(QStringLiteral("SELECT einrichtng FROM ") + (onServer ? table : sys + u'.' + table) +
                          QStringLiteral(" WHERE mannr = ?"),
                      {Value(env.clientNumber)}, Value(QString()))
        .toString()
        .trimmed();
}

} // namespace kita
