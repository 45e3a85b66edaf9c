/*
 * Keeps texts in the table sysmpr under a key and a group, for one client or regardless of client.
 * Reading, storing and deleting all start with find(), which looks the row up by SQL; changes then
 * go through bosysmpr by the row's idnr. ManIniStore offers the same store with the client filter
 * always on.
 */
#include "data/mandef.h"

#include "data/connection.h"
#include "data/odbc.h"
#include "data/session.h"
#include "data/sysbo.h"
#include "data/systables.h"

namespace kita {

namespace {

// The environment of the client a row belongs to, so that the automatic fields of a
// store stamp that client.
DataEnv clientEnv(const DataEnv &env, qint64 client)
{
    DataEnv out = env;
    // The id belongs to the old number and must not travel with another one: from client 3 to 5
    // the result has number 5 and an empty id.
    if (client != env.clientNumber)
        out.clientId.clear();
    out.clientNumber = client;
    return out;
}

// The row that find() met. Without the client filter mnr may be a client other than the one asked
// for.
struct Found
{
    qint64 idnr = 0;
    qint64 mnr = 0;
    QString text;
};

qint64 clientOf(qint64 nMannr, const DataEnv &env)
{
    // Zero or a negative number stands for the client of the environment.
    return nMannr > 0 ? nMannr : env.clientNumber;
}

bool find(const QString &key, const QString &group, bool lMan, qint64 nMannr, Found &out,
          const DataEnv &env = currentDataEnv())
{
    registerSystemTables();
    // Read where the store writes: on the server while the program works on one, so that
    // a counter kept here goes on from the value another workstation stored.
    const QString table = QStringLiteral("sysmpr");
    Connection *c = tableConnection(table, env);
    if (!c)
        return false;
    // A local table needs the schema prefix, a server table is addressed by its bare name.
    const QString ref =
        isServerTable(table) ? table : QString::fromLatin1(Session::kSystemSchema) + u'.' + table;
    QString sql = QStringLiteral("SELECT idnr, mnr, deftext FROM ") + ref +
                  QStringLiteral(" WHERE trim(defkey) = ? AND trim(defgroup) = ?");
    Params p = {key.trimmed(), group.trimmed()};
    if (lMan) {
        sql += QStringLiteral(" AND mnr = ?");
        p << clientOf(nMannr, env);
    }
    // Of several matches the lowest idnr wins, so reading, storing and deleting meet the same row:
    // of 12 and 40 it is 12.
    sql += QStringLiteral(" ORDER BY idnr LIMIT 1");
    QueryResult r;
    if (!c->query(sql, p, r) || r.isEmpty())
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
    // An empty result can also mean no row, no connection or a failed query.
    return find(key, group, lMan, nMannr, f) ? f.text : QString();
}

bool setManDef(const QString &key, const QString &group, const QString &text, bool lMan, qint64 nMannr,
               const DataEnv &env)
{
    Found f;
    const bool exists = find(key, group, lMan, nMannr, f, env);
    bosysmpr bo;
    if (exists) {
        bo.setDataEnv(env);
        if (!bo.read(f.idnr))
            return false;
        // The row is read in the caller's environment but written in that of its own client, so a
        // text found without the filter stays with its client.
        bo.setDataEnv(clientEnv(env, f.mnr));
        bo.ds.set(QStringLiteral("deftext"), Value::memo(text));
        return bo.write();
    }
    // Set before new_(). Even with lMan false the new row is made for a definite client, nMannr or
    // else that of env.
    bo.setDataEnv(clientEnv(env, clientOf(nMannr, env)));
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
    // The group comes first here and the key first in the free function, hence the swap. Without
    // kita:: the name would mean this method itself.
    return kita::GetManDef(key, group, true);
}

bool ManIniStore::setManDef(const QString &group, const QString &key, const QString &value)
{
    return kita::setManDef(key, group, value, true);
}

} // namespace kita
