#include "data/lock.h"

#include "data/connection.h"
#include "data/dataservices.h"
#include "data/hooks.h"
#include "data/odbc.h"
#include "data/session.h"
#include "util/appcontext.h"
#include "util/messages.h"
#include "util/strings.h"

#include <QCoreApplication>
#include <QFile>
#include <QSysInfo>

#ifdef Q_OS_WIN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#elif defined(Q_OS_UNIX)
#include <cerrno>
#include <signal.h>
#include <sys/types.h>
#endif

namespace kita {

namespace {

// When the process started, in the system's own units; "" when it does not run (or
// the system does not tell).
QString processStart(qint64 pid)
{
#ifdef Q_OS_WIN
    HANDLE h = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(pid));
    if (!h)
        return QString();
    DWORD code = 0;
    FILETIME created, exited, kernel, user;
    QString start;
    if (GetExitCodeProcess(h, &code) && code == STILL_ACTIVE &&
        GetProcessTimes(h, &created, &exited, &kernel, &user))
        start = QString::number((quint64(created.dwHighDateTime) << 32) | created.dwLowDateTime);
    CloseHandle(h);
    return start;
#else
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return QString();
    // The command name in parentheses may hold blanks: the fields after it start
    // with the state (field 3); the start time is field 22.
    const QByteArray line = stat.readAll();
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 1).simplified().split(' ');
    return fields.size() > 19 ? QString::fromLatin1(fields[19]) : QString();
#endif
}

// Whether a process of that id runs, where its start cannot be read.
bool processRuns(qint64 pid)
{
#ifdef Q_OS_WIN
    // Another user's program (a terminal server) may refuse to be looked at: it runs.
    HANDLE h = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(pid));
    if (!h)
        return GetLastError() == ERROR_ACCESS_DENIED;
    DWORD code = 0;
    const bool runs = GetExitCodeProcess(h, &code) && code == STILL_ACTIVE;
    CloseHandle(h);
    return runs;
#elif defined(Q_OS_UNIX)
    return pid > 0 && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM);
#else
    Q_UNUSED(pid);
    return true;
#endif
}

QString hostName()
{
    return QSysInfo::machineHostName().trimmed();
}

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

// Where the locks are: the server's BLOCK while the program works on one (all
// clients' rows in one table), else the session's.
struct BlockPlace
{
    Connection *c = nullptr;
    QString table;
    bool server = false;
};

BlockPlace blockPlace(Session *s, const DataEnv *env)
{
    const QString name = QStringLiteral("block");
    if (isServerTable(name)) {
        Connection *c = env ? tableConnection(name, *env) : tableConnection(name);
        return {c && c->isOpen() ? c : nullptr, tableRef(name), true};
    }
    if (!s)
        return {};
    return {&s->connection(), blockTable(*s), false};
}

// The row of the key for the client (lstat, usernr, ldat, lproc); a held row wins over a
// free one. On the server the read can lock the row, or the range where it would
// be, until the transaction ends.
bool readRow(const BlockPlace &p, const QString &key, qint64 client, QueryResult &r, bool locked = false)
{
    if (!p.server)
        return p.c->query(
            QStringLiteral("SELECT lstat, usernr, ldat, lproc, rowid FROM ") + p.table +
                QStringLiteral(" WHERE trim(lkey) = ? AND mnr = ? ORDER BY lstat DESC, rowid LIMIT 1"),
            {key, client}, r);
    const bool mssql = p.c->dialect() == u"mssql";
    return p.c->query(QStringLiteral("SELECT lstat, usernr, ldat, lproc FROM ") + p.table +
                          (locked && mssql ? QStringLiteral(" WITH (UPDLOCK, HOLDLOCK)") : QString()) +
                          QStringLiteral(" WHERE trim(lkey) = ? AND mnr = ? ORDER BY lstat DESC") +
                          (locked && !mssql ? QStringLiteral(" FOR UPDATE") : QString()),
                      {key, client}, r);
}

enum class Take { Taken, Held, Failed };

// Reading and taking run under the database's write lock, and the update only
// takes a row that is still free: one step, whoever comes second finds the lock
// held.
Take takeLocally(const BlockPlace &p, const QString &key, qint64 client, qint64 user, QueryResult &row)
{
    Connection &c = *p.c;
    // The write lock is taken on the lock table's database alone, by a statement that
    // writes nothing: BEGIN IMMEDIATE would take every attached database's, and the
    // commit of a transaction holding several writes and syncs a super-journal besides.
    Transaction tr(c, Connection::TransactionMode::Deferred);
    if (!tr.isActive() ||
        !c.exec(QStringLiteral("UPDATE ") + p.table + QStringLiteral(" SET lstat = lstat WHERE 0")) ||
        !readRow(p, key, client, row))
        return Take::Failed;
    const QDateTime now = appContext().now();
    if (row.isEmpty())
        return c.exec(
                   QStringLiteral("INSERT INTO ") + p.table +
                       QStringLiteral(" (lkey, lstat, ldat, mnr, usernr, lproc) VALUES (?, 1, ?, ?, ?, ?)"),
                   {key, now, client, user, lockHolderId()}) &&
                       tr.commit()
                   ? Take::Taken
                   : Take::Failed;
    if (row.rows[0][0].toInt() != 0)
        return Take::Held;
    if (!c.exec(QStringLiteral("UPDATE ") + p.table +
                    QStringLiteral(
                        " SET lstat = 1, ldat = ?, usernr = ?, lproc = ? WHERE rowid = ? AND lstat = 0"),
                {now, user, lockHolderId(), row.rows[0][4]}))
        return Take::Failed;
    if (c.changes() == 1)
        return tr.commit() ? Take::Taken : Take::Failed;
    row = QueryResult();
    return readRow(p, key, client, row) && !row.isEmpty() ? Take::Held : Take::Failed;
}

// On the server the key's row (or the range where it would be) is read with a
// locking read, so that a second workstation's read waits until the first one
// commits. Two workstations asking for a key nobody has written yet both pass
// that read (range locks do not exclude each other) and meet at the insert as a
// deadlock: the loser's step runs again and then finds the winner's row.
Take takeOnServer(const BlockPlace &p, const QString &key, qint64 client, qint64 user, QueryResult &row)
{
    Connection &c = *p.c;
    const bool outermost = c.transactionDepth() == 0;
    for (int attempt = 0; attempt < 5; ++attempt) {
        Transaction t(c, Connection::TransactionMode::Immediate);
        if (!t.isActive())
            return Take::Failed;
        row = QueryResult();
        bool ok = readRow(p, key, client, row, true);
        if (ok && !row.isEmpty() && row.rows[0][0].toInt() != 0)
            return Take::Held;
        if (ok) {
            const QDateTime now = appContext().now();
            ok = row.isEmpty()
                     ? c.exec(QStringLiteral("INSERT INTO ") + p.table +
                                  QStringLiteral(
                                      " (lkey, lstat, ldat, mnr, usernr, lproc) VALUES (?, 1, ?, ?, ?, ?)"),
                              {key, now, client, user, lockHolderId()})
                     : c.exec(QStringLiteral("UPDATE ") + p.table +
                                  QStringLiteral(
                                      " SET lstat = 1, ldat = ?, usernr = ?, lproc = ? WHERE trim(lkey) = ? "
                                      "AND mnr = ? AND lstat = 0"),
                              {now, user, lockHolderId(), key, client}) &&
                           c.changes() > 0;
            if (ok)
                return t.commit() ? Take::Taken : Take::Failed;
        }
        // Read before the step rolls back.
        if (!(outermost && c.lastErrorKind() == Connection::ErrorKind::Busy))
            return Take::Failed;
    }
    return Take::Failed;
}

// A held row of one holder: taken over (holder set to takeAs) or freed (takeAs 0), only
// while it is still that holder's, so that of two programs meeting it one wins. A holder
// gone from this machine is met so; "Sperre manuell aufheben" takes one over so.
bool releaseHeld(const BlockPlace &p, const QString &key, qint64 client, const QString &holder, qint64 takeAs)
{
    const QString where =
        QStringLiteral(" WHERE trim(lkey) = ? AND mnr = ? AND lstat = 1 AND coalesce(trim(lproc), '') = ?");
    const bool ok =
        takeAs > 0 ? p.c->exec(QStringLiteral("UPDATE ") + p.table +
                                   QStringLiteral(" SET ldat = ?, usernr = ?, lproc = ?") + where,
                               {appContext().now(), takeAs, lockHolderId(), key, client, holder.trimmed()})
                   : p.c->exec(QStringLiteral("UPDATE ") + p.table + QStringLiteral(" SET lstat = 0") + where,
                               {key, client, holder.trimmed()});
    return ok && p.c->changes() > 0;
}

bool isThisHost(const QString &host)
{
    return !host.isEmpty() && host.compare(hostName(), Qt::CaseInsensitive) == 0;
}

QString sinceText(const QDateTime &since)
{
    return since.isValid() ? since.toString(QStringLiteral("dd.MM.yyyy hh:mm")) : QStringLiteral("unbekannt");
}

// A text that says the lock is another person's, where the holder is the user who
// meets it: it is the same user's work at another workstation (or in another program
// window here), which the text then says.
QString heldByText(const QString &msg, const xlock &lock, qint64 meetingUser)
{
    static const QString kOther = QStringLiteral("von einer anderen Person");
    if (lock.nlockusernr <= 0 || lock.nlockusernr != meetingUser || !msg.contains(kOther))
        return msg;
    QString text = msg;
    return text.replace(kOther, isThisHost(lockHolderHost(lock.clockholder))
                                    ? QStringLiteral("von Ihnen in einem anderen Programmfenster")
                                    : QStringLiteral("von Ihnen an einem anderen Arbeitsplatz"));
}

// The prompter's dialog when no form is installed: the same text and choice as the form.
bool promptLockDialog(xlock &lock, const QString &msg)
{
    const QString head = msg.trimmed().isEmpty()
                             ? QStringLiteral("Die gewünschte Funktion kann derzeit nicht ausgeführt werden!")
                             : msg;
    for (;;) {
        const QString text = head + QStringLiteral("\n\n") + lockHolderLines(lock);
        const QString pressed = MsgVar(
            text, QStringLiteral("Funktion gesperrt"),
            QStringLiteral("OK;ok;75;D") +
                (lockFreeOffered(lock) ? QStringLiteral("|Sperre manuell aufheben;free;160") : QString()),
            true);
        if (pressed != u"free")
            return false;
        if (lockFreeByHand(lock))
            return true;
    }
}

// Keys whose free this program asked for and the store did not confirm (the link to the
// server was lost, the statement refused): the row still names this program as holder.
// Such a row is this program's to free again or to take, never "held by another", and it
// is freed as soon as a statement can reach the store again.
struct PendingFree
{
    QString key;
    qint64 client = 0;
    qint64 user = 0;
    bool server = false;
};

QList<PendingFree> &pendingFrees()
{
    static QList<PendingFree> pending;
    return pending;
}

qsizetype pendingIndex(const BlockPlace &p, const QString &key, qint64 client)
{
    const QList<PendingFree> &pending = pendingFrees();
    for (qsizetype i = 0; i < pending.size(); ++i)
        if (pending[i].server == p.server && pending[i].client == client && pending[i].key == key)
            return i;
    return -1;
}

bool freeRow(const BlockPlace &p, const QString &key, qint64 client, qint64 user)
{
    return p.c->exec(QStringLiteral("UPDATE ") + p.table +
                         QStringLiteral(" SET lstat = 0 WHERE trim(lkey) = ? AND mnr = ? AND usernr = ?"),
                     {key, client, user});
}

// The frees of this place that are still owed, tried again; only outside a transaction,
// where a rollback of someone else's run cannot take the free back. Only a row that still
// names this program is freed: one freed meanwhile may have become another's.
void retryPendingFrees(const BlockPlace &p)
{
    QList<PendingFree> &pending = pendingFrees();
    if (pending.isEmpty() || !p.c || p.table.isEmpty() || p.c->transactionDepth() > 0)
        return;
    for (qsizetype i = pending.size() - 1; i >= 0; --i) {
        const PendingFree f = pending[i];
        if (f.server == p.server &&
            p.c->exec(QStringLiteral("UPDATE ") + p.table +
                          QStringLiteral(" SET lstat = 0 WHERE trim(lkey) = ? AND mnr = ? AND usernr = ? AND "
                                         "lstat = 1 AND coalesce(trim(lproc), '') = ?"),
                      {f.key, f.client, f.user, lockHolderId()}))
            pending.removeAt(i);
    }
}

// A held row this program owes a free for: its own, the free not yet confirmed.
bool ownPendingRow(const BlockPlace &p, const QString &key, qint64 client, const QString &holder)
{
    return holder.trimmed() == lockHolderId() && pendingIndex(p, key, client) >= 0;
}

} // namespace

QString lockHolderId()
{
    static const QString id = [] {
        const qint64 pid = QCoreApplication::applicationPid();
        return hostName() + u'|' + QString::number(pid) + u'|' + processStart(pid);
    }();
    return id;
}

LockHolderState lockHolderState(const QString &holderId)
{
    const QStringList parts = holderId.trimmed().split(u'|');
    bool numeric = false;
    const qint64 pid = parts.size() == 3 ? parts[1].toLongLong(&numeric) : 0;
    if (!numeric || pid <= 0 || parts[0].compare(hostName(), Qt::CaseInsensitive) != 0)
        return LockHolderState::Unknown;
    const QString start = processStart(pid);
    if (!start.isEmpty() && !parts[2].isEmpty())
        return start == parts[2] ? LockHolderState::Alive : LockHolderState::Gone;
    return processRuns(pid) ? LockHolderState::Alive : LockHolderState::Gone;
}

QString lockHolderAliveText()
{
    return QStringLiteral("Die Sperre gehört einem Programm, das auf diesem Rechner noch läuft, und kann "
                          "nicht aufgehoben werden!");
}

QString lockHolderHost(const QString &holderId)
{
    return holderId.trimmed().section(u'|', 0, 0).trimmed();
}

QString lockHolderLine(const QString &holderId, const QString &user)
{
    const QString host = lockHolderHost(holderId);
    QString line = QStringLiteral("Gesperrt vom Arbeitsplatz: ") +
                   (host.isEmpty() ? QStringLiteral("unbekannt") : host) +
                   (isThisHost(host) ? QStringLiteral(" (dieser Arbeitsplatz)") : QString());
    if (!user.trimmed().isEmpty())
        line += QStringLiteral(", Benutzer: ") + user.trimmed();
    return line;
}

QString lockSinceLine(const QDateTime &since)
{
    return QStringLiteral("Gesperrt am: ") + sinceText(since);
}

QString lockHolderLines(const xlock &lock)
{
    if (lock.clockkey.isEmpty())
        return QString();
    return lockHolderLine(lock.clockholder, lock.clockuser) + u'\n' + lockSinceLine(lock.dlockdate);
}

QString lockHeldText(const QString &first, const xlock &lock)
{
    const QString lines = lockHolderLines(lock);
    return lines.isEmpty() ? first : first + u'\n' + lines;
}

QString lockHeldText(const QString &first, const xlock::HeldLock &held)
{
    return first + u'\n' + lockHolderLine(held.holder, held.user) + u'\n' + lockSinceLine(held.since);
}

bool lockFreeOffered(const xlock &lock)
{
    return appContext().flag(AppFlag::AdminMode) && !lock.clockkey.isEmpty() &&
           lockHolderState(lock.clockholder) != LockHolderState::Alive;
}

bool lockFreeByHand(xlock &lock)
{
    // Breaking a lock lets two runs of one month go on at once: only the administrator
    // may do it, and only for a program that has ended.
    if (!appContext().flag(AppFlag::AdminMode)) {
        MsgInfo(QStringLiteral("Nur ein Administrator kann eine Sperre manuell aufheben!"));
        return false;
    }
    const LockHolderState state = lockHolderState(lock.clockholder);
    if (state == LockHolderState::Alive) {
        MsgInfo(lockHolderAliveText());
        return false;
    }
    if (state == LockHolderState::Unknown) {
        // Whether a program on another workstation still runs cannot be seen from here:
        // the administrator, who can look, is asked; "Ja" is the default and leaves it.
        const QString host = lockHolderHost(lock.clockholder);
        const QString taken =
            lock.dlockdate.isValid()
                ? QStringLiteral(" am ") + lock.dlockdate.toString(QStringLiteral("dd.MM.yyyy")) +
                      QStringLiteral(" um ") + lock.dlockdate.toString(QStringLiteral("hh:mm")) +
                      QStringLiteral(" Uhr")
                : QString();
        const QString question =
            host.isEmpty()
                ? QStringLiteral("Die Sperre wurde") + taken +
                      QStringLiteral(" an einem Arbeitsplatz gesetzt, der nicht vermerkt ist.\n\nLäuft das "
                                     "Programm, das die Sperre gesetzt hat, noch?")
                : QStringLiteral("Die Sperre wurde") + taken + QStringLiteral(" am Arbeitsplatz ") + host +
                      QStringLiteral(" gesetzt.\n\nLäuft das Programm auf ") + host +
                      QStringLiteral(" noch?");
        if (MsgYesNo(question))
            return false;
    }
    if (!MsgConfirm(
            QStringLiteral("Nutzen Sie diese Funktion nur, wenn Sie sich sicher sind, dass die Sperre "
                           "nicht mehr gerechtfertigt ist!\n\nSind Sie sicher, dass Sie die Sperre jetzt "
                           "aufheben wollen?")))
        return false;
    if (lock.takeover())
        return true;
    MsgOk(QStringLiteral("Die Sperre kann auch manuell nicht entfernt werden!"));
    return false;
}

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
    const BlockPlace p = blockPlace(session(), m_env ? &*m_env : nullptr);
    const QString k = key.trimmed();
    // The fields name the lock in the way of this call, not of an earlier one.
    clearHolder();
    if (!p.c || p.table.isEmpty() || k.isEmpty())
        return writeFailed(msg);
    retryPendingFrees(p);
    // Taken, the key owes no free any more: one owed from before would free it under the
    // new holder.
    const auto taken = [&] {
        if (const qsizetype i = pendingIndex(p, k, client()); i >= 0)
            pendingFrees().removeAt(i);
        return true;
    };
    QueryResult row;
    Take took = Take::Failed;
    // A second round when another program freed or took the gone holder's row first.
    for (int round = 0; round < 2; ++round) {
        row = QueryResult();
        took =
            p.server ? takeOnServer(p, k, client(), user(), row) : takeLocally(p, k, client(), user(), row);
        if (took != Take::Held)
            break;
        const QString holder = row.rows[0][3].toString();
        // The row this program could not free yet is taken again, not met as another's.
        if (ownPendingRow(p, k, client(), holder)) {
            if (releaseHeld(p, k, client(), holder, user()))
                return taken();
            continue;
        }
        if (lockHolderState(holder) != LockHolderState::Gone)
            break;
        if (releaseHeld(p, k, client(), holder, user()))
            return taken();
    }
    if (took == Take::Taken)
        return taken();
    if (took == Take::Failed)
        return writeFailed(msg);
    clockkey = k;
    nlockusernr = row.rows[0][1].toInt();
    clockuser = userFullName(nlockusernr);
    dlockdate = row.rows[0][2].toDateTime();
    clockholder = row.rows[0][3].toString().trimmed();
    if (noMsg)
        return false;
    return sysfrmLock(*this, heldByText(msg, *this, user()));
}

void xlock::clearHolder()
{
    clockkey.clear();
    nlockusernr = 0;
    clockuser.clear();
    dlockdate = QDateTime();
    clockholder.clear();
}

bool xlock::takeover()
{
    const BlockPlace p = blockPlace(session(), m_env ? &*m_env : nullptr);
    const QString key = clockkey;
    if (!p.c || p.table.isEmpty() || key.isEmpty())
        return false;
    if (releaseHeld(p, key, client(), clockholder, user()))
        return true;
    // Freed meanwhile: free to take; held by another now: the fields say by whom.
    return set(key, QString(), true);
}

bool xlock::free(const QString &key, qint64 userNr)
{
    const BlockPlace p = blockPlace(session(), m_env ? &*m_env : nullptr);
    if (!p.c || p.table.isEmpty())
        return false;
    const QString k = key.trimmed();
    const qint64 holder = userNr > 0 ? userNr : user();
    if (freeRow(p, k, client(), holder)) {
        if (const qsizetype i = pendingIndex(p, k, client()); i >= 0)
            pendingFrees().removeAt(i);
        retryPendingFrees(p);
        return true;
    }
    // Owed until the store confirms it: the next lock call here frees it or takes it.
    if (pendingIndex(p, k, client()) < 0)
        pendingFrees().append({k, client(), holder, p.server});
    return false;
}

bool xlock::freeowed()
{
    const BlockPlace p = blockPlace(session(), m_env ? &*m_env : nullptr);
    if (!p.c || p.table.isEmpty())
        return pendingFrees().isEmpty();
    retryPendingFrees(p);
    for (const PendingFree &f : pendingFrees())
        if (f.server == p.server)
            return false;
    return true;
}

void freeOwedLater()
{
    static bool queued = false;
    QCoreApplication *app = QCoreApplication::instance();
    if (queued || pendingFrees().isEmpty() || !app)
        return;
    queued = true;
    // The reconnect runs inside a statement: the frees wait until it has returned. A
    // transaction running then keeps them owed (retryPendingFrees), for the next lock call.
    QMetaObject::invokeMethod(
        app,
        [] {
            queued = false;
            applicationLock().freeowed();
        },
        Qt::QueuedConnection);
}

bool xlock::islocked(const QString &key)
{
    const BlockPlace p = blockPlace(session(), m_env ? &*m_env : nullptr);
    QueryResult row;
    clearHolder();
    retryPendingFrees(p);
    if (!p.c || p.table.isEmpty() || !readRow(p, key.trimmed(), client(), row) || row.isEmpty() ||
        row.rows[0][0].toInt() == 0)
        return false;
    const QString holder = row.rows[0][3].toString().trimmed();
    if (ownPendingRow(p, key.trimmed(), client(), holder))
        return false;
    if (lockHolderState(holder) == LockHolderState::Gone &&
        releaseHeld(p, key.trimmed(), client(), holder, 0))
        return islocked(key);
    clockkey = key.trimmed();
    nlockusernr = row.rows[0][1].toInt();
    clockuser = userFullName(nlockusernr);
    dlockdate = row.rows[0][2].toDateTime();
    clockholder = holder;
    return true;
}

QList<xlock::HeldLock> xlock::heldlocks()
{
    QList<HeldLock> out;
    const BlockPlace p = blockPlace(session(), m_env ? &*m_env : nullptr);
    QueryResult r;
    retryPendingFrees(p);
    if (!p.c || p.table.isEmpty() ||
        !p.c->query(QStringLiteral("SELECT lkey, usernr, ldat, lproc FROM ") + p.table +
                        QStringLiteral(" WHERE mnr = ? AND lstat = 1 ORDER BY ldat, ") +
                        (p.server ? QStringLiteral("lkey") : QStringLiteral("rowid")),
                    {client()}, r))
        return out;
    for (const auto &row : r.rows) {
        HeldLock h;
        h.key = row[0].toString().trimmed();
        const QString holder = row[3].toString().trimmed();
        if (ownPendingRow(p, h.key, client(), holder))
            continue;
        if (lockHolderState(holder) == LockHolderState::Gone) {
            releaseHeld(p, h.key, client(), holder, 0);
            continue;
        }
        h.usernr = row[1].toInt();
        h.user = userFullName(h.usernr);
        h.since = row[2].toDateTime();
        h.holder = holder;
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
