#include "data/mandef.h"

#include "data/connection.h"
#include "data/session.h"
#include "data/sysbo.h"
#include "data/systables.h"
#include "util/appcontext.h"

namespace kita {

namespace {

// The application's context with another active client, so that the automatic
// fields of a store stamp the client the row belongs to.
class ClientContext : public AppContext
{
public:
    ClientContext(AppContext &base, qint64 client) : m_base(base), m_client(client) {}
    QDate today() const override { return m_base.today(); }
    QDateTime now() const override { return m_base.now(); }
    QString folder(QChar macro) const override { return m_base.folder(macro); }
    QString caption() const override { return m_base.caption(); }
    bool silent() const override { return m_base.silent(); }
    void silentLog(const QString &text) override { m_base.silentLog(text); }
    Value option(const QString &name) const override { return m_base.option(name); }
    QString clientId() const override
    {
        return m_client == m_base.clientNumber() ? m_base.clientId() : QString();
    }
    qint64 clientNumber() const override { return m_client; }
    QString groupId() const override { return m_base.groupId(); }
    bool serverMode() const override { return m_base.serverMode(); }

private:
    AppContext &m_base;
    qint64 m_client;
};

struct Found
{
    qint64 idnr = 0;
    qint64 mnr = 0;
    QString text;
};

qint64 clientOf(qint64 nMannr)
{
    return nMannr > 0 ? nMannr : appContext().clientNumber();
}

bool find(const QString &key, const QString &group, bool lMan, qint64 nMannr, Found &out)
{
    registerSystemTables();
    Session *s = currentSession();
    if (!s || !s->isOpen())
        return false;
    QString sql = QStringLiteral("SELECT idnr, mnr, deftext FROM ") +
                  QString::fromLatin1(Session::kSystemSchema) +
                  QStringLiteral(".sysmpr WHERE trim(defkey) = ? AND trim(defgroup) = ?");
    Params p = {key.trimmed(), group.trimmed()};
    if (lMan) {
        sql += QStringLiteral(" AND mnr = ?");
        p << clientOf(nMannr);
    }
    sql += QStringLiteral(" ORDER BY idnr LIMIT 1");
    QueryResult r;
    if (!s->connection().query(sql, p, r) || r.isEmpty())
        return false;
    out.idnr = r.rows[0][0].toInt();
    out.mnr = r.rows[0][1].toInt();
    out.text = r.rows[0][2].toString();
    return true;
}

} // namespace

QString GetManDef(const QString &key, const QString &group, bool lMan, qint64 nMannr)
{
    Found f;
    return find(key, group, lMan, nMannr, f) ? f.text : QString();
}

bool setManDef(const QString &key, const QString &group, const QString &text, bool lMan, qint64 nMannr)
{
    Found f;
    const bool exists = find(key, group, lMan, nMannr, f);
    bosysmpr bo;
    if (exists) {
        if (!bo.read(f.idnr))
            return false;
        bo.ds.set(QStringLiteral("deftext"), Value::memo(text));
        ClientContext ctx(appContext(), f.mnr);
        ScopedAppContext scoped(&ctx);
        return bo.write();
    }
    ClientContext ctx(appContext(), clientOf(nMannr));
    ScopedAppContext scoped(&ctx);
    if (!bo.new_())
        return false;
    bo.ds.set(QStringLiteral("defkey"), key.trimmed());
    bo.ds.set(QStringLiteral("defgroup"), group.trimmed());
    bo.ds.set(QStringLiteral("deftext"), Value::memo(text));
    return bo.write();
}

void deleteManDef(const QString &key, const QString &group, bool lMan, qint64 nMannr)
{
    Found f;
    if (!find(key, group, lMan, nMannr, f))
        return;
    bosysmpr bo;
    bo.delete_(f.idnr);
}

QString ManIniStore::GetManDef(const QString &group, const QString &key)
{
    return kita::GetManDef(key, group, true);
}

bool ManIniStore::setManDef(const QString &group, const QString &key, const QString &value)
{
    return kita::setManDef(key, group, value, true);
}

} // namespace kita
