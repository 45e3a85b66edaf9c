#include "fees/forms/clientaccess.h"

#include "fees/hooks.h"
#include "ui/forms/listremoval.h"
#include "ui/forms/selectform.h"
#include "ui/xformlogic.h"
#include "util/appcontext.h"
#include "util/messages.h"

#include <QPushButton>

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

void restrictToOpenableClients(xselectform &f, const QString &alias)
{
    f.sm.SQL.lallclients = true;
    f.sm.beforeselect = [&f, alias] {
        QStringList marks;
        Params p;
        for (qint64 c : openableClients()) {
            marks << QStringLiteral("?");
            p << Value(c);
        }
        f.sm.SQL.addwherestr(alias + QStringLiteral(".mnr IN (") + marks.join(QStringLiteral(", ")) + u')',
                             p);
    };
}

bool AllClientsList::Init(bool skipAfterInit)
{
    if (!xselectform::Init(skipAfterInit))
        return false;
    if (cmdNew)
        cmdNew->hide();
    if (lownremoval)
        replaceremoval(*this, [this] { removemarked(); });
    return true;
}

void AllClientsList::Activate()
{
    const bool fix = lfixmandant;
    lfixmandant = false;
    xselectform::Activate();
    lfixmandant = fix;
}

} // namespace kita
