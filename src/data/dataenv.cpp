#include "data/dataenv.h"

#include "data/boenv.h"
#include "data/connection.h"
#include "data/session.h"
#include "util/appcontext.h"

namespace kita {

DataEnv currentDataEnv()
{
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
    Session *s = env.session;
    const QString sys = QString::fromLatin1(Session::kSystemSchema);
    if (!s || !s->isOpen() || !s->connection().tableExists(QStringLiteral("sysman"), sys))
        return QString();
    return s->connection()
        .selectValue(QStringLiteral("SELECT einrichtng FROM ") + sys +
                         QStringLiteral(".sysman WHERE mannr = ?"),
                     {Value(env.clientNumber)}, Value(QString()))
        .toString()
        .trimmed();
}

} // namespace kita
