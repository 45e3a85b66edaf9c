#include "fees/forms/clientaccess.h"

#include "fees/hooks.h"
#include "ui/xformlogic.h"
#include "util/appcontext.h"
#include "util/messages.h"

namespace kita {

QList<qint64> openableClients()
{
    QList<qint64> list;
    if (feesHooks().openableClients)
        list = feesHooks().openableClients();
    if (list.isEmpty())
        list << appContext().clientNumber();
    return list;
}

bool activateOpenableClient(qint64 client, bool tell)
{
    if (client <= 0 || !openableClients().contains(client)) {
        if (tell)
            MsgInfo(noRightText());
        return false;
    }
    if (client == appContext().clientNumber())
        return true;
    const auto &activate = feesHooks().activateClient;
    return activate && activate(client);
}

} // namespace kita
