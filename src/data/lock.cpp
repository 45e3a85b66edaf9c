#include "data/lock.h"

#include "data/connection.h"
#include "data/hooks.h"
#include "data/odbc.h"
#include "data/session.h"
#include "util/appcontext.h"
#include "util/messages.h"
#include "util/strings.h"

namespace kita {

namespace {

std::function<bool(xlock &, const QString &)> &lockDialog()
{
    return dataHooks().lockDialog;
}

Session *openSession()
{
    Session *s = currentSession();
    return s && s->isOpen() ? s : nullptr;
}

QString blockTable(Session &s)
{
    return s.qualified(QStringLiteral("block"));
}

bool writeFailed(const QString &msg)
{
    const QString head = msg.trimmed().isEmpty()
                             ? QStringLiteral("Diese Funktion kann im Moment nicht ausgeführt werden!")
                             : msg;
    MsgOk(head + u'\n' + QStringLiteral("Die erforderliche Datensperre kann nicht gesetzt werden."));
    return false;
}

// The row of the key for the client; a held row wins over a free one.
bool readRow(Connection &c, const QString &table, const QString &key, qint64 client, QueryResult &r)
{
    return c.query(QStringLiteral("SELECT rowid, lstat, usernr, ldat FROM ") + table +
                       QStringLiteral(" WHERE trim(lkey) = ? AND mnr = ? ORDER BY lstat DESC, rowid LIMIT 1"),
                   {key, client}, r);
}

bool promptLockDialog(xlock &lock, const QString &msg)
{
    const QString head = msg.trimmed().isEmpty()
                             ? QStringLiteral("Die gewünschte Funktion kann derzeit nicht ausgeführt werden!")
                             : msg;
    const QString text = head + QStringLiteral("\n\nGesperrt von: ") + lock.clockuser +
                         QStringLiteral("\nGesperrt am: ") + typetostr(Value(lock.dlockdate));
    for (;;) {
        const QString pressed = MsgVar(text, QStringLiteral("Funktion gesperrt"),
                                       QStringLiteral("OK;ok;75;D|Sperre manuell aufheben;free;160"), true);
        if (pressed != u"free")
            return false;
        if (!MsgConfirm(
                QStringLiteral("Nutzen Sie diese Funktion nur, wenn Sie sich sicher sind, dass die Sperre "
                               "nicht mehr gerechtfertigt ist!\n\nSind Sie sicher, dass Sie die Sperre jetzt "
                               "aufheben wollen?")))
            continue;
        const QString key = lock.clockkey;
        lock.free(key, lock.nlockusernr);
        if (lock.set(key, QString(), true))
            return true;
        MsgOk(QStringLiteral("Die Sperre kann auch manuell nicht entfernt werden!"));
    }
}

} // namespace

QString userFullName(qint64 userNr)
{
    if (userNr == 99999)
        return QStringLiteral("Systemadministrator");
    // The users are the server's while the program works on one.
    const QString table = QStringLiteral("sysuse");
    Connection *c = tableConnection(table);
    if (!c || !tablePresent(table))
        return QString();
    return c
        ->selectValue(QStringLiteral("SELECT fullname FROM ") + tableRef(table) +
                          QStringLiteral(" WHERE usernr = ?"),
                      {userNr}, Value(QString()))
        .toString()
        .trimmed();
}

Session *xlock::session() const
{
    if (!m_env)
        return openSession();
    return m_env->session && m_env->session->isOpen() ? m_env->session : nullptr;
}

qint64 xlock::client() const
{
    return m_env ? m_env->clientNumber : appContext().clientNumber();
}

qint64 xlock::user() const
{
    return m_env ? m_env->userNumber : boUserNumber();
}

bool xlock::set(const QString &key, const QString &msg, bool noMsg)
{
    Session *s = session();
    if (!s)
        return writeFailed(msg);
    Connection &c = s->connection();
    const QString table = blockTable(*s);
    const QString k = key.trimmed();
    if (table.isEmpty() || k.isEmpty())
        return writeFailed(msg);
    QueryResult row;
    {
        // Reading and taking run under the database's write lock, and the update
        // only takes a row that is still free: one step, whoever comes second
        // finds the lock held.
        Transaction tr(c, Connection::TransactionMode::Immediate);
        if (!tr.isActive() || !readRow(c, table, k, client(), row))
            return writeFailed(msg);
        const QDateTime now = appContext().now();
        if (row.isEmpty()) {
            if (!c.exec(QStringLiteral("INSERT INTO ") + table +
                            QStringLiteral(" (lkey, lstat, ldat, mnr, usernr) VALUES (?, 1, ?, ?, ?)"),
                        {k, now, client(), user()}) ||
                !tr.commit())
                return writeFailed(msg);
            return true;
        }
        if (row.rows[0][1].toInt() == 0) {
            if (!c.exec(
                    QStringLiteral("UPDATE ") + table +
                        QStringLiteral(" SET lstat = 1, ldat = ?, usernr = ? WHERE rowid = ? AND lstat = 0"),
                    {now, user(), row.rows[0][0]}))
                return writeFailed(msg);
            if (c.changes() == 1)
                return tr.commit() ? true : writeFailed(msg);
            row = QueryResult();
            if (!readRow(c, table, k, client(), row) || row.isEmpty())
                return writeFailed(msg);
        }
    }
    clockkey = k;
    nlockusernr = row.rows[0][2].toInt();
    clockuser = userFullName(nlockusernr);
    dlockdate = row.rows[0][3].toDateTime();
    if (noMsg)
        return false;
    return sysfrmLock(*this, msg);
}

void xlock::free(const QString &key, qint64 userNr)
{
    Session *s = session();
    if (!s)
        return;
    const QString table = blockTable(*s);
    if (table.isEmpty())
        return;
    s->connection().exec(QStringLiteral("UPDATE ") + table +
                             QStringLiteral(" SET lstat = 0 WHERE trim(lkey) = ? AND mnr = ? AND usernr = ?"),
                         {key.trimmed(), client(), userNr > 0 ? userNr : user()});
}

bool xlock::islocked(const QString &key)
{
    Session *s = session();
    if (!s)
        return false;
    QueryResult row;
    const QString table = blockTable(*s);
    if (table.isEmpty() || !readRow(s->connection(), table, key.trimmed(), client(), row) || row.isEmpty() ||
        row.rows[0][1].toInt() == 0)
        return false;
    clockkey = key.trimmed();
    nlockusernr = row.rows[0][2].toInt();
    clockuser = userFullName(nlockusernr);
    dlockdate = row.rows[0][3].toDateTime();
    return true;
}

QList<xlock::HeldLock> xlock::heldlocks()
{
    QList<HeldLock> out;
    Session *s = session();
    if (!s)
        return out;
    const QString table = blockTable(*s);
    QueryResult r;
    if (table.isEmpty() ||
        !s->connection().query(QStringLiteral("SELECT lkey, usernr, ldat FROM ") + table +
                                   QStringLiteral(" WHERE mnr = ? AND lstat = 1 ORDER BY ldat, rowid"),
                               {client()}, r))
        return out;
    for (const auto &row : r.rows) {
        HeldLock h;
        h.key = row[0].toString().trimmed();
        h.usernr = row[1].toInt();
        h.user = userFullName(h.usernr);
        h.since = row[2].toDateTime();
        out.append(h);
    }
    return out;
}

bool sysfrmLock(xlock &lock, const QString &msg)
{
    if (lockDialog())
        return lockDialog()(lock, msg);
    return promptLockDialog(lock, msg);
}

} // namespace kita
