#include "data/changelog.h"

#include "data/boenv.h"
#include "data/odbc.h"
#include "data/session.h"
#include "data/sqliteconnection.h"
#include "data/storefailure.h"
#include "data/sysids.h"
#include "util/appcontext.h"

namespace kita {

bochangelog::bochangelog()
{
    define({.table = "chlog",
            .key = "idnr",
            .dsid = "cl",
            .name = "ChangeLog",
            .path = "%s\\",
            .mode = "o",
            .autokeymode = "Ms",
            .appendonsave = true});
}

bool bochangelog::createtabledef()
{
    settabledefdimension(8);
    settabledef(1, QStringLiteral("idnr"), u'N', 4);
    settabledef(2, QStringLiteral("refkey"), u'C', 12);
    settabledef(3, QStringLiteral("ref2key"), u'C', 12);
    settabledef(4, QStringLiteral("type"), u'C', 8);
    settabledef(5, QStringLiteral("value"), u'M', 4);
    settabledef(6, QStringLiteral("anldat"), u'T', 8);
    settabledef(7, QStringLiteral("anluser"), u'N', 4);
    settabledef(8, QStringLiteral("mnr"), u'N', 4);
    settabledefcolumns(3);
    return true;
}

bool bochangelog::setdefaultvalues()
{
    // The key is drawn once per entry: new_() has drawn it already where the table's
    // key mode draws keys.
    if (!appContext().serverMode() && ds.value(QStringLiteral("idnr")).toInt() <= 0) {
        const DataEnv env = dataEnv();
        ds.set(QStringLiteral("idnr"), NewIntSysID(QStringLiteral("CHLOG"), &env));
    }
    return true;
}

bool bochangelog::add(const QString &key, const QString &type, const QString &value)
{
    if (type.isEmpty())
        return false;
    if (!new_())
        return false;
    QString ref = key, ref2;
    if (key.contains(u';')) {
        ref = key.section(u';', 0, 0).trimmed();
        ref2 = key.section(u';', 1, 1).trimmed();
    }
    ds.set(QStringLiteral("refkey"), ref);
    ds.set(QStringLiteral("ref2key"), ref2);
    ds.set(QStringLiteral("type"), type);
    ds.set(QStringLiteral("value"), Value::memo(value.trimmed()));
    // An entry written with the change it records fails that change, which tells it once.
    const Connection *c = connection();
    if (!c || c->transactionDepth() == 0)
        return write();
    StoreFailureScope failures;
    const bool written = write();
    if (!written)
        failures.taken();
    return written;
}

bool bochangelog::addmsg(const QString &type, const QString &message)
{
    if (type.isEmpty() || message.trimmed().isEmpty())
        return false;
    return add(QString(), type, message);
}

xchangelog::xchangelog() = default;
xchangelog::~xchangelog() = default;

bochangelog &xchangelog::bo()
{
    // One object serves every entry of an open session; a session opened anew gets a
    // new one (a new connection can sit at the address of a closed one), and so does a
    // server connected or let go since, as the object's table sits on the store of its making.
    Session *s = currentSession();
    const quint64 serial = (s && s->isOpen()) ? s->openSerial() : 0;
    const xodbc *server = serverOdbc();
    if (!m_bo || s != m_session || serial != m_serial || server != m_server) {
        m_bo = std::make_unique<bochangelog>();
        m_session = s;
        m_serial = serial;
        m_server = server;
    }
    return *m_bo;
}

bool xchangelog::write(const QString &key, const QString &type, const QString &value, const DataEnv *env)
{
    if (env) {
        // The entry goes through the client's own connection, inside its write.
        bochangelog log;
        log.setDataEnv(*env);
        return log.add(key, type, value);
    }
    return bo().add(key, type, value);
}

bool xchangelog::add(const QString &key, const QString &type, const QString &message, const QString &detail,
                     const DataEnv *env)
{
    if (!boChangeLogOn())
        return false;
    const QString value = detail.trimmed().isEmpty() ? message
                                                     : QStringLiteral("<msg><title>") + message.trimmed() +
                                                           QStringLiteral("</title><text>") +
                                                           detail.trimmed() + QStringLiteral("</text></msg>");
    return write(key, type, value, env);
}

bool xchangelog::addmsg(const QString &type, const QString &message, const QString &detail,
                        const DataEnv *env)
{
    if (!boChangeLogOn() || type.isEmpty() || message.trimmed().isEmpty())
        return false;
    return add(QString(), type, message, detail, env);
}

bool xchangelog::addkeyvalue(const QString &key, const QString &kind, const QString &value,
                             const DataEnv *env)
{
    if (!boChangeLogOn() || key.trimmed().isEmpty() || value.trimmed().isEmpty())
        return false;
    return write(key, kind, value, env);
}

} // namespace kita
