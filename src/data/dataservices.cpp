#include "data/dataservices.h"

#include "app/xapplication.h"
#include "data/boenv.h"
#include "data/bofactory.h"
#include "data/changelog.h"
#include "data/clienthold.h"
#include "data/clientswap.h"
#include "data/hooks.h"
#include "data/lock.h"
#include "data/mailtmpl.h"
#include "data/mandef.h"
#include "data/pdc.h"
#include "data/pdef.h"
#include "data/registry.h"
#include "data/services_tables.h"
#include "data/session.h"
#include "data/sysbo.h"
#include "data/textbs.h"
#include "util/hooks.h"
#include "util/messages.h"
#include "util/tags.h"

#include <QDir>

namespace kita {

namespace {

struct Services
{
    ManIniStore manDefs;
    xlock lock;
};

Services &services()
{
    static Services s;
    return s;
}

Session *openSession()
{
    Session *s = currentSession();
    return s && s->isOpen() ? s : nullptr;
}

// "_key": the rest in lower case names a message of the definitions. Before a
// client's data are open there is nowhere to look it up or keep a new one, and a
// message that has no text shows its key rather than an empty box.
QString resolveMessageText(const QString &text)
{
    if (!openSession())
        return text;
    const QString key = text.mid(1).trimmed().toLower();
    if (key.isEmpty())
        return text;
    const QString stored = GetOrSetPDef(key, QStringLiteral("msg"));
    return stored.isEmpty() ? text : evalMsgExpressions(stored);
}

// Runs the step plugged in before, then the own one.
std::function<bool()> after(std::function<bool()> first, std::function<bool()> then)
{
    if (!first)
        return then;
    return [first = std::move(first), then = std::move(then)] { return first() && then(); };
}

// A restore cut off in a client's folder is settled at the start, before the
// first client is opened (opening a client settles its own folder as well).
void settleClientReplacements(const QString &dataFolder)
{
    if (dataFolder.trimmed().isEmpty())
        return;
    const QDir d(QDir::fromNativeSeparators(dataFolder));
    for (const QString &id : d.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString folder = d.absoluteFilePath(id);
        if (!clientswap::pending(folder))
            continue;
        ClientHold hold;
        QString error;
        if (!hold.take(folder, ClientHold::Mode::Exclusive))
            error = hold.lastError();
        else if (clientswap::complete(folder, &error))
            continue;
        MsgErr(QStringLiteral("Eine unterbrochene Datenwiederherstellung im Verzeichnis '%1' kann nicht "
                              "abgeschlossen werden.\r%2")
                   .arg(QDir::toNativeSeparators(folder), error));
    }
}

// The data layer's own business objects, for creation by class name or data id.
void registerDataBos(BoFactory &f)
{
    registerBo<bochangelog>(f, QStringLiteral("bochangelog"));
    registerBo<bomailtmpl>(f, QStringLiteral("bomailtmpl"));
    registerBo<bosysmtmpl>(f, QStringLiteral("bosysmtmpl"));
    registerBo<bosyspdc>(f, QStringLiteral("bosyspdc"));
    registerBo<bosyslfd>(f, QStringLiteral("bosyslfd"));
    registerBo<xregistry>(f, QStringLiteral("xregistry"));
    registerBo<bosysmgm>(f, QStringLiteral("bosysmgm"));
    registerBo<bosysusr>(f, QStringLiteral("bosysusr"));
    registerBo<bosysmpr>(f, QStringLiteral("bosysmpr"));
    registerBo<boparams>(f, QStringLiteral("boparams"));
    registerBo<bosysterm>(f, QStringLiteral("bosysterm"));
    registerBo<botask>(f, QStringLiteral("botask"));
    registerBo<bobands>(f, QStringLiteral("bobands"));
    registerBo<bopbands>(f, QStringLiteral("bopbands"));
    registerBo<boformat>(f, QStringLiteral("boformat"));
    registerBo<bouser>(f, QStringLiteral("bouser"));
    registerBo<botextbs>(f, QStringLiteral("botextbs"));
}

} // namespace

xlock &applicationLock()
{
    return services().lock;
}

bool openDataServices()
{
    Session *s = openSession();
    if (!s) {
        setProfileStoreOn(false);
        return true;
    }
    const bool tables = createServiceTables(s->connection());
    setProfileStoreOn(tables);
    if (!tables)
        MsgInfo(QStringLiteral("Die Tabelle 'PROFILE' ist in der Systemdatenbank nicht enthalten!\n"
                               "Es können daher keine Feldvorbelegungen gesetzt werden."));
    return true;
}

void closeDataServices()
{
    setProfileStoreOn(false);
}

void installData(xapplication &app)
{
    registerServiceTables();
    registerDataBos(boFactory());
    app.mandefstore = &services().manDefs;
    utilHooks().messageTextResolver = resolveMessageText;
    // No input defaults until a client's data are open.
    setProfileStoreOn(false);

    StartSteps &st = app.steps;
    st.setdatabasemode = [&app, next = std::move(st.setdatabasemode)] {
        settleClientReplacements(app.cdatapath);
        return !next || next();
    };
    st.manlogin = after(std::move(st.manlogin), openDataServices);
    st.createlockmanager = after(std::move(st.createlockmanager), [] {
        dataHooks().lockService = &services().lock;
        return true;
    });
    std::function<void()> closedb = std::move(st.closedb);
    st.closedb = [closedb = std::move(closedb)] {
        if (closedb)
            closedb();
        closeDataServices();
    };
}

} // namespace kita
