#pragma once

#include <QChar>
#include <QString>

namespace kita {

class Session;

// The data one piece of work runs against: the session, the client and the user.
// Work across many clients (backups of all clients, fee runs of a service centre)
// hands each client's environment to the business objects and readers it uses, so
// no client has to be made current; everything else runs against the current one.
struct DataEnv
{
    Session *session = nullptr; // not owned
    qint64 clientNumber = 0;
    QString clientId;
    qint64 clientGroupNumber = 0;
    qint64 userNumber = 0;
    QString userName;
    QChar userRegion;
};

// The current session, the context's client and the logged-in user, as of now.
DataEnv currentDataEnv();

// The facility name of the environment's client (einrichtng of its row in the
// system table SYSMAN), trimmed; "" when the session has no such table or row.
QString facilityName(const DataEnv &env);

} // namespace kita
