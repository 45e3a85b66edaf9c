/*
 * Keeps client data current with SQL sent through the data environment the caller passes in. Each
 * table is first resolved to a connection and a qualified name, and clientFilter then limits the
 * statement to one client where rows are shared. aktualisieremandanten walks the clients of a
 * group, opens each environment, backs it up if asked and hands it to the caller's step.
 */
#include "program/mandantenpflege.h"

#include "admin/backup.h"
#include "data/boenv.h"
#include "data/connection.h"
#include "data/odbc.h"
#include "data/session.h"
#include "util/messages.h"
#include "util/prompter.h"

namespace kita {

namespace {

// A client table's connection: the server's while the program works on one (all
// clients' rows in one database there), else the client's own session.
Connection *connectionOf(const DataEnv &env, const QString &table)
{
    if (isServerTable(table))
        return serverConnection();
    // Null when the client has no open session; callers test for it before they run SQL.
    return env.session && env.session->isOpen() ? &env.session->connection() : nullptr;
}

QString tableOf(const QString &table)
{
    return isServerTable(table) ? table : QStringLiteral("main.") + table;
}

bool hasTable(Connection *c, const QString &table)
{
    // A null connection counts as a missing table, so c is not used before the test.
    return c && c->tableExists(table, isServerTable(table) ? QString() : QStringLiteral("main"));
}

// An empty date is the empty text (or null) in the client's own database and the zero
// date 0000-00-00 on a MySQL server: a set date is one from this bound on.
const QString kFirstDate = QStringLiteral("'1000-01-01'");

// The client filter: in a database of its own every row is the client's, in one that
// all clients share only the rows of its number.
QString clientFilter(const DataEnv &env, Params &params, const QString &table,
                     const QString &alias = QString())
{
    if (boMultipleDatabases() && !isServerTable(table))
        return QString();
    // The number is appended to params, so placeholders are matched by order: callers bind their
    // own values first and put the returned text after their own question marks.
    params << Value(env.clientNumber);
    return QStringLiteral(" AND ") + (alias.isEmpty() ? QString() : alias + u'.') + QStringLiteral("mnr = ?");
}

} // namespace

bool updateAktiveKinder(const DataEnv &env, const QDate &today)
{
    const QString kind = QStringLiteral("kind");
    Connection *c = connectionOf(env, kind);
    if (!c)
        return false;
    if (!hasTable(c, kind))
        return true;
    prompter().statusOpen(QStringLiteral("Velnar-DIDI"), QStringLiteral("Daten werden aktualisiert..."));
    // Two values, for the admission bound and the leaving bound; clientFilter may add the client
    // number as a third.
    Params on{Value(today), Value(today)};
    const QString filterOn = clientFilter(env, on, kind);
    // The leaving day itself counts as inactive. With today 2024-08-01, a child admitted that day
    // with no leaving date is set to 1, while one leaving on 2024-08-01 fails the test "austrdat >
    // ?" here and is set to 0 by the second update.
    bool ok =
        c->exec(QStringLiteral("UPDATE ") + tableOf(kind) +
                    QStringLiteral(" SET aktiv = 1 WHERE coalesce(aktiv, 0) = 0 AND aufndat >= ") +
                    kFirstDate + QStringLiteral(" AND aufndat <= ? AND (austrdat IS NULL OR austrdat < ") +
                    kFirstDate + QStringLiteral(" OR austrdat > ?)") + filterOn,
                on);
    Params off{Value(today)};
    const QString filterOff = clientFilter(env, off, kind);
    // exec stands left of && ok, so the second update runs even when the first has failed.
    ok = c->exec(QStringLiteral("UPDATE ") + tableOf(kind) +
                     QStringLiteral(" SET aktiv = 0 WHERE aktiv = 1 AND austrdat >= ") + kFirstDate +
                     QStringLiteral(" AND austrdat <= ?") + filterOff,
                 off) &&
         ok;
    prompter().statusClose();
    return ok;
}

int removeUnreferencedIstAnalysen(bool lMsg, const DataEnv &env)
{
    const QString analyse = QStringLiteral("analyse");
    Connection *c = connectionOf(env, analyse);
    if (!c || !hasTable(c, analyse))
        return 0;
    prompter().statusOpen(QStringLiteral("Velnar-DIDI"),
                          QStringLiteral("Analysedaten werden aktualisiert..."));
    Params p;
    const QString filter = clientFilter(env, p, analyse, QStringLiteral("a"));
    QueryResult rows;
    // The subquery looks in the same table for a row m whose istnr names this analysis. Where
    // clients share the table, m must also have the same mnr, or another client's analysis with an
    // equal number would keep this one alive.
    c->query(QStringLiteral("SELECT annr FROM ") + tableOf(analyse) +
                 QStringLiteral(" a WHERE trim(coalesce(anart, '')) = 'I'") + filter +
                 QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM ") + tableOf(analyse) +
                 QStringLiteral(" m WHERE m.istnr = a.annr") +
                 (filter.isEmpty() ? QString() : QStringLiteral(" AND m.mnr = a.mnr")) +
                 QStringLiteral(") ORDER BY annr"),
             p, rows);
    // Rows in these tables go before the analysis itself. If a run stops in between, the analysis
    // is still there for the next run to find.
    const QStringList parts = {QStringLiteral("anpe"), QStringLiteral("anki"), QStringLiteral("angb"),
                               QStringLiteral("anjy")};
    int n = 0;
    for (const auto &row : rows.rows) {
        const Value annr = row.value(0);
        // Keys repeat between clients in a database they share: each delete keeps to the client.
        for (const QString &t : parts) {
            if (!hasTable(c, t))
                continue;
            // annr is bound first and clientFilter adds mnr after it, in the order of the question
            // marks.
            Params dp{annr};
            const QString own = clientFilter(env, dp, t);
            c->exec(QStringLiteral("DELETE FROM ") + tableOf(t) + QStringLiteral(" WHERE annr = ?") + own,
                    dp);
        }
        Params dp{annr};
        const QString own = clientFilter(env, dp, analyse);
        c->exec(QStringLiteral("DELETE FROM ") + tableOf(analyse) + QStringLiteral(" WHERE annr = ?") + own,
                dp);
        ++n;
        if (n % 10 == 0)
            prompter().statusText(QStringLiteral("%1 unreferenzierte Analysen entfernt").arg(n));
    }
    prompter().statusClose();
    if (lMsg)
        MsgInfo(QStringLiteral("%1 unreferenzierte Analysen entfernt").arg(n));
    return n;
}

// A failed backup is reported, but the client still gets its step and is counted. With three
// clients, one that cannot be opened and one whose backup fails, the result is 2 and failed holds
// two names.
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
    // Closed once after the loop, also when the last client could not be opened.
    dir.closeenvironment();
    return served;
}

} // namespace kita
