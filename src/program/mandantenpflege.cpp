#include "program/mandantenpflege.h"

#include "admin/backup.h"
#include "data/boenv.h"
#include "data/connection.h"
#include "data/session.h"
#include "util/messages.h"
#include "util/prompter.h"

namespace kita {

namespace {

Connection *connectionOf(const DataEnv &env)
{
    return env.session && env.session->isOpen() ? &env.session->connection() : nullptr;
}

// Dates are kept as text, an empty date as the empty text (or null).

// The client filter: in a database of its own every row is the client's, in one that
// all clients share only the rows of its number.
QString clientFilter(const DataEnv &env, Params &params)
{
    if (boMultipleDatabases())
        return QString();
    params << Value(env.clientNumber);
    return QStringLiteral(" AND mnr = ?");
}

} // namespace

bool updateAktiveKinder(const DataEnv &env, const QDate &today)
{
    Connection *c = connectionOf(env);
    if (!c)
        return false;
    if (!c->tableExists(QStringLiteral("kind"), QStringLiteral("main")))
        return true;
    prompter().statusOpen(QStringLiteral("Velnar-DIDI"), QStringLiteral("Daten werden aktualisiert..."));
    Params on{Value(today), Value(today)};
    const QString filterOn = clientFilter(env, on);
    bool ok = c->exec(QStringLiteral("UPDATE main.kind SET aktiv = 1 WHERE coalesce(aktiv, 0) = 0 "
                                     "AND coalesce(aufndat, '') <> '' AND aufndat <= ? "
                                     "AND (coalesce(austrdat, '') = '' OR austrdat > ?)") +
                          filterOn,
                      on);
    Params off{Value(today)};
    const QString filterOff = clientFilter(env, off);
    ok = c->exec(QStringLiteral("UPDATE main.kind SET aktiv = 0 WHERE aktiv = 1 "
                                "AND coalesce(austrdat, '') <> '' AND austrdat <= ?") +
                     filterOff,
                 off) &&
         ok;
    prompter().statusClose();
    return ok;
}

int removeUnreferencedIstAnalysen(bool lMsg, const DataEnv &env)
{
    Connection *c = connectionOf(env);
    if (!c || !c->tableExists(QStringLiteral("analyse"), QStringLiteral("main")))
        return 0;
    prompter().statusOpen(QStringLiteral("Velnar-DIDI"),
                          QStringLiteral("Analysedaten werden aktualisiert..."));
    Params p;
    const QString filter = clientFilter(env, p);
    QueryResult rows;
    c->query(QStringLiteral("SELECT annr FROM main.analyse a WHERE trim(coalesce(anart, '')) = 'I'") +
                 filter +
                 QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM main.analyse m WHERE m.istnr = a.annr) "
                                "ORDER BY annr"),
             p, rows);
    const QStringList parts = {QStringLiteral("anpe"), QStringLiteral("anki"), QStringLiteral("angb"),
                               QStringLiteral("anjy")};
    int n = 0;
    for (const auto &row : rows.rows) {
        const Value annr = row.value(0);
        for (const QString &t : parts)
            if (c->tableExists(t, QStringLiteral("main")))
                c->exec(QStringLiteral("DELETE FROM main.") + t + QStringLiteral(" WHERE annr = ?"), {annr});
        c->exec(QStringLiteral("DELETE FROM main.analyse WHERE annr = ?"), {annr});
        ++n;
        if (n % 10 == 0)
            prompter().statusText(QStringLiteral("%1 unreferenzierte Analysen entfernt").arg(n));
    }
    prompter().statusClose();
    if (lMsg)
        MsgInfo(QStringLiteral("%1 unreferenzierte Analysen entfernt").arg(n));
    return n;
}

int aktualisieremandanten(ClientDirectory &dir, int group, bool backup, const QString &folder,
                          const std::function<void(const DataEnv &)> &perclient, QStringList *failed)
{
    int served = 0;
    for (const BackupClient &client : dir.clients(group)) {
        DataEnv env;
        if (!dir.environment(client, env)) {
            if (failed)
                *failed << client.einrichtng;
            continue;
        }
        if (backup) {
            xbackup b;
            b.setDataEnv(env);
            if (!b.autobackupmandant(folder) && failed)
                *failed << client.einrichtng;
        }
        if (perclient)
            perclient(env);
        ++served;
    }
    dir.closeenvironment();
    return served;
}

} // namespace kita
