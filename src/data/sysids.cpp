#include "data/sysids.h"

#include "data/catalogue.h"
#include "data/dataenv.h"
#include "data/odbc.h"
#include "data/odbcconnection.h"
#include "data/session.h"
#include "data/sqliteconnection.h"
#include "util/appcontext.h"
#include "util/messages.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <limits>

namespace kita {

namespace {

constexpr int kReturnIdsWidth = 254;

// The key table behind a scope, on the current session's connection.
struct KeyTable
{
    SqliteConnection *c = nullptr;
    QString table; // "main.ids" or "sys.sysids"

    bool valid() const { return c != nullptr; }
};

// The lock of another workstation is waited for within the busy timeout; these
// procedures show nothing and report the failure by their result.
class QuietLocks
{
public:
    explicit QuietLocks(SqliteConnection &c) : m_c(c), m_was(c.showLockMessage())
    {
        m_c.setShowLockMessage(false);
    }
    ~QuietLocks() { m_c.setShowLockMessage(m_was); }

private:
    SqliteConnection &m_c;
    bool m_was;
};

// A key is drawn for every new record: a key table found once is taken as found
// while the connection's tables stay as they were (it drops what it knew of them at
// every change of a table it makes, and at another opening). A key table another
// workstation dropped meanwhile fails the draw's statement, which gives no key as a
// missing table does; a missing one is looked for again at every call.
struct FoundKeyTable
{
    const Connection *c = nullptr;
    quint64 generation = 0;
};

bool keyTableExists(SqliteConnection &c, bool system)
{
    thread_local FoundKeyTable found[2];
    FoundKeyTable &f = found[system ? 1 : 0];
    if (f.c == &c && f.generation == c.shapeGeneration())
        return true;
    static const QString names[2] = {QStringLiteral("ids"), QStringLiteral("sysids")};
    static const QString schemas[2] = {QStringLiteral("main"), QString::fromLatin1(Session::kSystemSchema)};
    const std::shared_ptr<TableShape> shape = c.tableShape(names[system ? 1 : 0], schemas[system ? 1 : 0]);
    if (!shape->exists)
        return false;
    // Only a shape the connection keeps is dropped at a change.
    if (!shape->columns.isEmpty())
        f = {&c, c.shapeGeneration()};
    return true;
}

KeyTable keyTable(bool system, Session *s = currentSession())
{
    KeyTable k;
    if (!s || !s->isOpen())
        return k;
    QuietLocks quiet(s->sqlite());
    if (!keyTableExists(s->sqlite(), system))
        return k;
    static const QString local = QStringLiteral("main.ids");
    static const QString sys = QString::fromLatin1(Session::kSystemSchema) + QStringLiteral(".sysids");
    k.c = &s->sqlite();
    k.table = system ? sys : local;
    return k;
}

Session *sessionOf(const DataEnv *env)
{
    return env ? env->session : currentSession();
}

qint64 clientOf(const DataEnv *env)
{
    return env ? env->clientNumber : appContext().clientNumber();
}

QString counterName(const QString &name)
{
    // Objects pass their counter's name in its stored form already, with every key drawn,
    // and the same name again and again: the one seen last is known by its characters,
    // which cannot change while it is kept here (a text shared is copied before it is
    // changed).
    thread_local QString lastIn, lastOut;
    if (!lastIn.isNull() && lastIn.constData() == name.constData() && lastIn.size() == name.size())
        return lastOut;
    const bool stored = std::all_of(name.cbegin(), name.cend(), [](QChar ch) {
        return ch.unicode() > u' ' && ch.unicode() < 0x7f && !(ch >= u'a' && ch <= u'z');
    });
    lastIn = name;
    lastOut = stored ? name : name.trimmed().toUpper();
    return lastOut;
}

// Takes the write lock of the key table before the row is read, so that the
// read, the choice and the write are one step for every process. Inside a
// caller's transaction the savepoint joins it; the no-op update takes the write
// lock there as well. The caller's transaction t rolls back what fails.
bool lockCounter(KeyTable &k, const Transaction &t, const QString &name)
{
    return t.isActive() &&
           k.c->exec(QStringLiteral("UPDATE %1 SET nextid = nextid WHERE tablename = ?").arg(k.table),
                     {name});
}

// Nearly every draw takes the counter's next key with no returned key waiting:
// the key is read and the counter moved on only where it still holds that key,
// each by a statement kept prepared (a key is drawn for every record written), and
// the move is atomic by itself for every process. (An UPDATE ... RETURNING would be
// one statement, but SQLite runs it several times slower over the key table's
// columns.) kNoPlainDraw when the counter is missing, holds returned keys or was
// moved by another workstation in between: the full step below handles those; 0
// when a statement failed.
constexpr qint64 kNoPlainDraw = std::numeric_limits<qint64>::min();

// Moves the counter on from key where it still holds key and no returned key: key,
// kNoPlainDraw where it does not, 0 when the statement failed.
qint64 moveCounter(KeyTable &k, bool system, const QString &name, qint64 key)
{
    // Both places are bound before every run: the counter's name, the same at every
    // draw, stays bound from the draw before.
    static const KeptSql moveLocal(
        QStringLiteral(
            "UPDATE main.ids SET nextid = ?2 + 1 WHERE tablename = ?1 AND nextid = ?2 AND returnids = ''"),
        KeptSql::Bindings::KeptForTheNextRun);
    static const KeptSql moveSystem(
        QStringLiteral(
            "UPDATE sys.sysids SET nextid = ?2 + 1 WHERE tablename = ?1 AND nextid = ?2 AND returnids = ''"),
        KeptSql::Bindings::KeptForTheNextRun);
    CachedStatement move = k.c->cached(system ? moveSystem : moveLocal);
    Statement *st = move.get();
    if (!st || !st->isValid() || !st->bind(1, name) || !st->bind(2, key) || !st->exec())
        return 0;
    return st->changes() == 1 ? key : kNoPlainDraw;
}

// Where the last plain draw of each counter of a scope on a connection left it. The
// next draw of that counter tries the key by the move alone: the move checks it
// against the row as the read would, so a counter moved meanwhile (by another
// workstation, a returned key, a rollback or a set counter) only sends the draw on to
// the read. A record written draws from its own table's counter, and a run writes
// several tables in turn, so each counter keeps its own place.
struct LastDraws
{
    const SqliteConnection *c = nullptr;
    QHash<QString, qint64> next;
};

qint64 drawNextKey(KeyTable &k, const QString &name)
{
    static const KeptSql readLocal(
        QStringLiteral("SELECT nextid FROM main.ids WHERE tablename = ? AND returnids = ''"));
    static const KeptSql readSystem(
        QStringLiteral("SELECT nextid FROM sys.sysids WHERE tablename = ? AND returnids = ''"));
    const bool system = !k.table.startsWith(u'm');
    thread_local LastDraws lastDraws[2];
    LastDraws &last = lastDraws[system ? 1 : 0];
    if (last.c != k.c) {
        last.c = k.c;
        last.next.clear();
    }
    if (const auto at = last.next.find(name); at != last.next.end()) {
        const qint64 key = moveCounter(k, system, name, *at);
        if (key == 0)
            return 0;
        if (key != kNoPlainDraw) {
            *at = key + 1;
            return key;
        }
    }
    qint64 key = 0;
    {
        CachedStatement read = k.c->cached(system ? readSystem : readLocal);
        if (!read.isValid() || !read->bind(1, name) || !read->exec())
            return 0;
        if (!read->next())
            return kNoPlainDraw;
        key = read->value(0).toInt();
    }
    const qint64 moved = moveCounter(k, system, name, key);
    if (moved != 0 && moved != kNoPlainDraw)
        last.next[name] = key + 1;
    else
        last.next.remove(name);
    return moved;
}

struct Row
{
    bool found = false;
    qint64 nextid = 0;
    QString returnids;
};

bool readRow(KeyTable &k, const QString &name, Row &row)
{
    QueryResult r;
    if (!k.c->query(QStringLiteral("SELECT nextid, returnids FROM %1 WHERE tablename = ?").arg(k.table),
                    {name}, r))
        return false;
    row = Row();
    if (r.isEmpty())
        return true;
    row.found = true;
    row.nextid = r.rows[0].value(0).toInt();
    row.returnids = r.rows[0].value(1).toString();
    return true;
}

qint64 leadingNumber(const QString &text)
{
    qint64 n = 0;
    for (const QChar ch : text) {
        if (!ch.isDigit())
            break;
        if (n > (std::numeric_limits<qint64>::max() - 9) / 10)
            return 0;
        n = n * 10 + ch.digitValue();
    }
    return n;
}

qint64 serverGetId(Connection &c, bool system, const QString &name, qint64 mnr);
void serverSetId(Connection &c, bool system, const QString &nameIn, const Value &value, qint64 mnr);
Connection *serverKeys();

qint64 getId(bool system, const QString &nameIn, const DataEnv *env)
{
    if (Connection *sc = serverKeys())
        return serverGetId(*sc, system, nameIn, clientOf(env));
    KeyTable k = keyTable(system, sessionOf(env));
    if (!k.valid())
        return 0;
    QuietLocks quiet(*k.c);
    Row row;
    if (!readRow(k, counterName(nameIn), row))
        return 0;
    return row.found ? row.nextid : 1;
}

qint64 valueToNumber(const Value &v)
{
    if (v.isString())
        return leadingNumber(v.toString().trimmed());
    return v.toInt();
}

void setId(bool system, const QString &nameIn, const Value &value, const DataEnv *env)
{
    if (Connection *sc = serverKeys())
        return serverSetId(*sc, system, nameIn, value, clientOf(env));
    KeyTable k = keyTable(system, sessionOf(env));
    const QString name = counterName(nameIn);
    if (!k.valid() || name.isEmpty())
        return;
    QuietLocks quiet(*k.c);
    Transaction t(*k.c, Connection::TransactionMode::Immediate);
    if (!lockCounter(k, t, name))
        return;
    const qint64 n = valueToNumber(value);
    Row row;
    bool ok = readRow(k, name, row);
    if (ok && row.found)
        ok = k.c->exec(
            QStringLiteral("UPDATE %1 SET nextid = ?, returnids = '' WHERE tablename = ?").arg(k.table),
            {n, name});
    else if (ok)
        ok = k.c->exec(
            QStringLiteral("INSERT INTO %1 (tablename, nextid, returnids) VALUES (?, ?, '')").arg(k.table),
            {name, n});
    if (ok)
        t.commit();
}

qint64 newIntId(bool system, const QString &nameIn, const DataEnv *env)
{
    if (Connection *sc = serverKeys())
        return newServerIntId(*sc, nameIn, system, clientOf(env));
    KeyTable k = keyTable(system, sessionOf(env));
    const QString name = counterName(nameIn);
    if (!k.valid() || name.isEmpty())
        return 0;
    QuietLocks quiet(*k.c);
    if (const qint64 key = drawNextKey(k, name); key != kNoPlainDraw)
        return key;
    Transaction t(*k.c, Connection::TransactionMode::Immediate);
    if (!lockCounter(k, t, name))
        return 0;
    Row row;
    if (!readRow(k, name, row))
        return 0;
    qint64 key = 0;
    bool ok = true;
    if (!row.found) {
        key = 1;
        ok = k.c->exec(
            QStringLiteral("INSERT INTO %1 (tablename, nextid, returnids) VALUES (?, 2, '')").arg(k.table),
            {name});
    } else {
        QString list = row.returnids;
        qint64 candidate = 0;
        if (!list.isEmpty() && !list.startsWith(u';')) {
            const qsizetype semi = list.indexOf(u';');
            const QString entry = semi < 0 ? list : list.left(semi);
            list = semi < 0 ? QString() : list.mid(semi + 1);
            candidate = leadingNumber(entry);
        }
        if (candidate > 0) {
            key = candidate;
            ok = k.c->exec(QStringLiteral("UPDATE %1 SET returnids = ? WHERE tablename = ?").arg(k.table),
                           {list, name});
        } else {
            key = row.nextid;
            ok = k.c->exec(
                QStringLiteral("UPDATE %1 SET nextid = ?, returnids = ? WHERE tablename = ?").arg(k.table),
                {row.nextid + 1, list, name});
        }
    }
    return ok && t.commit() ? key : 0;
}

QString padded(qint64 key, int width)
{
    // A key wider than the width keeps all its digits.
    return QString::number(key).rightJustified(qMax(0, width), u'0');
}

// ---- server path: the key tables of the server database, per client by mnr.

QString serverTable(bool system)
{
    return system ? QStringLiteral("sysids") : QStringLiteral("ids");
}

// The row of a counter, locked for this transaction (InnoDB row lock, or the
// update lock of MS SQL Server), so that reading, choosing and writing the key is
// one step for every workstation.
bool serverReadLocked(Connection &c, bool system, const QString &name, qint64 mnr, Row &row)
{
    const bool mssql = c.dialect() == u"mssql";
    QString sql = QStringLiteral("SELECT nextid, returnids FROM ") + serverTable(system) +
                  (mssql ? QStringLiteral(" WITH (UPDLOCK, ROWLOCK)") : QString()) +
                  QStringLiteral(" WHERE tablename = ?");
    Params p{name};
    if (!system) {
        sql += QStringLiteral(" AND mnr = ?");
        p.append(mnr);
    }
    if (!mssql)
        sql += QStringLiteral(" FOR UPDATE");
    QueryResult r;
    if (!c.query(sql, p, r))
        return false;
    row = Row();
    if (r.isEmpty())
        return true;
    row.found = true;
    row.nextid = r.rows[0].value(0).toInt();
    row.returnids = r.rows[0].value(1).toString().trimmed();
    return true;
}

bool serverWrite(Connection &c, bool system, const QString &name, qint64 mnr, bool insert, qint64 nextid,
                 const QString &returnids)
{
    if (insert)
        return system ? c.exec(QStringLiteral(
                                   "INSERT INTO sysids (tablename, nextid, returnids) VALUES (?, ?, ?)"),
                               {name, nextid, returnids})
                      : c.exec(QStringLiteral(
                                   "INSERT INTO ids (tablename, nextid, returnids, mnr) VALUES (?, ?, ?, ?)"),
                               {name, nextid, returnids, mnr});
    return system ? c.exec(QStringLiteral("UPDATE sysids SET nextid = ?, returnids = ? WHERE tablename = ?"),
                           {nextid, returnids, name})
                  : c.exec(QStringLiteral(
                               "UPDATE ids SET nextid = ?, returnids = ? WHERE tablename = ? AND mnr = ?"),
                           {nextid, returnids, name, mnr});
}

// One locked step over a counter row; change() decides the new row and the
// result. A counter that two workstations create at once: the second insert
// meets the first one's row and the step runs again on it.
template <typename F> bool serverStep(Connection &c, bool system, const QString &name, qint64 mnr, F change)
{
    // Two workstations creating one counter at once meet as a key clash or as a
    // deadlock of their gap locks; the loser's step runs again (a bounded number
    // of times) on the winner's row.
    const auto retryable = [&c](bool creating) {
        return (c.lastErrorKind() == Connection::ErrorKind::Constraint && creating) ||
               c.lastErrorKind() == Connection::ErrorKind::Busy;
    };
    // The error kind is read before the transaction rolls back at the end of the step.
    for (int attempt = 0; attempt < 5; ++attempt) {
        Transaction t(c, Connection::TransactionMode::Immediate);
        if (!t.isActive())
            return false;
        Row row;
        if (!serverReadLocked(c, system, name, mnr, row)) {
            if (retryable(false))
                continue;
            return false;
        }
        qint64 nextid = row.nextid;
        QString list = row.returnids;
        bool write = false;
        if (!change(row, nextid, list, write))
            return false;
        if (write && !serverWrite(c, system, name, mnr, !row.found, nextid, list)) {
            if (retryable(!row.found))
                continue;
            return false;
        }
        return t.commit();
    }
    return false;
}

Connection *serverKeys()
{
    return serverConnection();
}

} // namespace

qint64 newServerIntId(Connection &c, const QString &nameIn, bool system, qint64 mnr)
{
    const QString name = counterName(nameIn);
    if (name.isEmpty())
        return 0;
    qint64 key = 0;
    const bool done =
        serverStep(c, system, name, mnr, [&](const Row &row, qint64 &nextid, QString &list, bool &write) {
            write = true;
            if (!row.found) {
                key = 1;
                nextid = 2;
                list.clear();
                return true;
            }
            qint64 candidate = 0;
            if (!list.isEmpty() && !list.startsWith(u';')) {
                const qsizetype semi = list.indexOf(u';');
                candidate = leadingNumber(semi < 0 ? list : list.left(semi));
                list = semi < 0 ? QString() : list.mid(semi + 1);
            }
            if (candidate > 0) {
                key = candidate;
            } else {
                key = row.nextid;
                nextid = row.nextid + 1;
            }
            return true;
        });
    return done ? key : 0;
}

namespace {

qint64 serverGetId(Connection &c, bool system, const QString &name, qint64 mnr)
{
    QString sql =
        QStringLiteral("SELECT nextid FROM ") + serverTable(system) + QStringLiteral(" WHERE tablename = ?");
    Params p{counterName(name)};
    if (!system) {
        sql += QStringLiteral(" AND mnr = ?");
        p.append(mnr);
    }
    QueryResult r;
    if (!c.query(sql, p, r))
        return 0;
    return r.isEmpty() ? 1 : r.rows[0].value(0).toInt();
}

void serverSetId(Connection &c, bool system, const QString &nameIn, const Value &value, qint64 mnr)
{
    const QString name = counterName(nameIn);
    if (name.isEmpty())
        return;
    const qint64 n = valueToNumber(value);
    serverStep(c, system, name, mnr, [&](const Row &, qint64 &nextid, QString &list, bool &write) {
        nextid = n;
        list.clear();
        write = true;
        return true;
    });
}

bool serverRestoreId(Connection &c, const QString &nameIn, qint64 n, qint64 mnr)
{
    const QString name = counterName(nameIn);
    if (name.isEmpty() || n <= 0)
        return false;
    return serverStep(c, false, name, mnr, [&](const Row &row, qint64 &, QString &list, bool &write) {
        if (!row.found || n >= row.nextid)
            return false;
        for (const QString &w : row.returnids.split(u';', Qt::SkipEmptyParts))
            if (leadingNumber(w) == n)
                return false;
        list = row.returnids + QString::number(n) + u';';
        if (list.size() > kReturnIdsWidth)
            return false;
        write = true;
        return true;
    });
}

// The largest key of the table (0 when empty or missing) and which of the
// waiting keys it holds; false on an SQL error.
bool tableKeys(Connection &c, const QString &table, const QString &keyField, const QStringList &waiting,
               qint64 &maxKey, QSet<qint64> &held)
{
    maxKey = 0;
    held.clear();
    if (table.isEmpty())
        return true;
    const QString key = QStringLiteral("CAST(\"%1\" AS INTEGER)").arg(keyField.toLower());
    QueryResult r;
    if (!c.query(QStringLiteral("SELECT max(%1) FROM %2").arg(key, table), {}, r))
        return false;
    maxKey = r.first().toInt();
    if (waiting.isEmpty())
        return true;
    QString places;
    Params p;
    for (const QString &w : waiting) {
        places += places.isEmpty() ? QStringLiteral("?") : QStringLiteral(", ?");
        p.append(leadingNumber(w));
    }
    QueryResult h;
    if (!c.query(QStringLiteral("SELECT DISTINCT %1 FROM %2 WHERE %1 IN (%3)").arg(key, table, places), p, h))
        return false;
    for (const auto &row : h.rows)
        held.insert(row.value(0).toInt());
    return true;
}

// The new row of a counter once a block of count keys is taken: the first key
// of the block, the next key after it and the returned-ids list without the keys
// the table holds.
qint64 takeBlock(const Row &row, qint64 count, qint64 maxKey, const QSet<qint64> &held, qint64 &nextid,
                 QString &list)
{
    qint64 start = row.found ? qMax<qint64>(row.nextid, 1) : 1;
    start = qMax(start, maxKey + 1);
    nextid = start + count;
    list.clear();
    for (const QString &w : row.returnids.split(u';', Qt::SkipEmptyParts))
        if (!held.contains(leadingNumber(w)))
            list += w + u';';
    return start;
}

qint64 blockIds(bool system, const QString &nameIn, qint64 count, const QString &tableIn,
                const QString &keyField, const DataEnv *env)
{
    const QString name = counterName(nameIn);
    if (name.isEmpty() || count < 0)
        return 0;
    if (!tableIn.isEmpty() && (!Catalogue::isIdentifier(tableIn) || !Catalogue::isIdentifier(keyField)))
        return 0;
    if (Connection *sc = serverKeys()) {
        const QString table = tableIn.toLower();
        const qint64 mnr = clientOf(env);
        qint64 start = 0;
        const bool done = serverStep(
            *sc, system, name, mnr, [&](const Row &row, qint64 &nextid, QString &list, bool &write) {
                qint64 maxKey = 0;
                QSet<qint64> held;
                const QStringList waiting = row.returnids.split(u';', Qt::SkipEmptyParts);
                if (!table.isEmpty() && sc->tableExists(table) &&
                    !tableKeys(*sc, table, keyField, waiting, maxKey, held))
                    return false;
                start = takeBlock(row, count, maxKey, held, nextid, list);
                write = true;
                return true;
            });
        return done ? start : 0;
    }
    KeyTable k = keyTable(system, sessionOf(env));
    if (!k.valid())
        return 0;
    QuietLocks quiet(*k.c);
    Transaction t(*k.c, Connection::TransactionMode::Immediate);
    if (!lockCounter(k, t, name))
        return 0;
    Row row;
    if (!readRow(k, name, row))
        return 0;
    // The table is read under the key table's write lock: it lives in the same
    // database, so no other process can add a key between the look and the write.
    const QString schema = system ? QString::fromLatin1(Session::kSystemSchema) : QStringLiteral("main");
    const QString table = tableIn.isEmpty() || !k.c->tableExists(tableIn.toLower(), schema)
                              ? QString()
                              : schema + u'.' + tableIn.toLower();
    qint64 maxKey = 0;
    QSet<qint64> held;
    if (!tableKeys(*k.c, table, keyField, row.returnids.split(u';', Qt::SkipEmptyParts), maxKey, held))
        return 0;
    qint64 nextid = 0;
    QString list;
    const qint64 start = takeBlock(row, count, maxKey, held, nextid, list);
    const bool ok =
        row.found
            ? k.c->exec(
                  QStringLiteral("UPDATE %1 SET nextid = ?, returnids = ? WHERE tablename = ?").arg(k.table),
                  {nextid, list, name})
            : k.c->exec(QStringLiteral("INSERT INTO %1 (tablename, nextid, returnids) VALUES (?, ?, ?)")
                            .arg(k.table),
                        {name, nextid, list});
    return ok && t.commit() ? start : 0;
}

} // namespace

qint64 NewIntIDBlock(const QString &name, qint64 count, const QString &table, const QString &keyField,
                     const DataEnv *env)
{
    return blockIds(false, name, count, table, keyField, env);
}

qint64 NewIntSysIDBlock(const QString &name, qint64 count, const QString &table, const QString &keyField,
                        const DataEnv *env)
{
    return blockIds(true, name, count, table, keyField, env);
}

qint64 GetID(const QString &name, const DataEnv *env)
{
    return getId(false, name, env);
}

void SetID(const QString &name, const Value &value, const DataEnv *env)
{
    setId(false, name, value, env);
}

qint64 NewIntID(const QString &name, const DataEnv *env)
{
    return newIntId(false, name, env);
}

QString NewID(const QString &name, int width, const DataEnv *env)
{
    return padded(NewIntID(name, env), width);
}

bool RestoreID(const QString &nameIn, const Value &key, const DataEnv *env)
{
    if (Connection *sc = serverKeys()) {
        if (key.isNull())
            return false;
        if (key.isString()) {
            const QString t = key.toString().trimmed();
            for (const QChar ch : t)
                if (!ch.isDigit())
                    return false;
            return !t.isEmpty() && serverRestoreId(*sc, nameIn, leadingNumber(t), clientOf(env));
        }
        return serverRestoreId(*sc, nameIn, key.toInt(), clientOf(env));
    }
    KeyTable k = keyTable(false, sessionOf(env));
    const QString name = counterName(nameIn);
    if (!k.valid() || name.isEmpty() || key.isNull())
        return false;
    // The list holds decimal keys without leading zeros; a text key must be
    // digits (a ";" inside would forge entries).
    qint64 n = 0;
    if (key.isString()) {
        const QString t = key.toString().trimmed();
        if (t.isEmpty())
            return false;
        for (const QChar ch : t)
            if (!ch.isDigit())
                return false;
        n = leadingNumber(t);
    } else {
        n = key.toInt();
    }
    if (n <= 0)
        return false;
    QuietLocks quiet(*k.c);
    Transaction t(*k.c, Connection::TransactionMode::Immediate);
    if (!lockCounter(k, t, name))
        return false;
    Row row;
    if (!readRow(k, name, row) || !row.found)
        return false;
    const QString entry = QString::number(n);
    // A key waiting already, or one the counter has not reached (it would come
    // again from nextid), would be handed out twice.
    const QStringList waiting = row.returnids.split(u';', Qt::SkipEmptyParts);
    bool refuse = n >= row.nextid;
    for (const QString &w : waiting)
        refuse = refuse || leadingNumber(w) == n;
    const QString list = row.returnids + entry + u';';
    if (refuse || list.size() > kReturnIdsWidth)
        return false;
    return k.c->exec(QStringLiteral("UPDATE %1 SET returnids = ? WHERE tablename = ?").arg(k.table),
                     {list, name}) &&
           t.commit();
}

bool OpenIDDatei()
{
    if (Connection *sc = serverKeys())
        return sc->tableExists(QStringLiteral("ids"));
    return keyTable(false).valid();
}

void CloseIDDatei()
{
    // The key table is part of the session's connection: nothing to close.
}

bool ValidateID(const QString &table, const QString &keyField, const QString &counter, bool showMsg,
                const DataEnv *env)
{
    Session *s = sessionOf(env);
    if (!s || !s->isOpen() || !Catalogue::isIdentifier(table) || !Catalogue::isIdentifier(keyField))
        return true;
    SqliteConnection &c = s->sqlite();
    if (!c.tableExists(table, QStringLiteral("main")))
        return true; // nothing to measure the counter by
    QueryResult r;
    if (!c.query(QStringLiteral("SELECT max(CAST(%1 AS INTEGER)) FROM main.%2")
                     .arg(keyField.toLower(), table.toLower()),
                 {}, r))
        return true;
    const Value maxKey = r.first();
    const qint64 expected = maxKey.isNull() ? 1 : maxKey.toInt() + 1;
    if (GetID(counter, env) == expected)
        return true;
    SetID(counter, expected, env);
    if (showMsg)
        MsgInfo(QStringLiteral("Nächsten Schlüsselwert der Tabelle '%1' korrigiert.").arg(table));
    return false;
}

qint64 GetSysID(const QString &name, const DataEnv *env)
{
    return getId(true, name, env);
}

void SetSysID(const QString &name, const Value &value, const DataEnv *env)
{
    setId(true, name, value, env);
}

qint64 NewIntSysID(const QString &name, const DataEnv *env)
{
    return newIntId(true, name, env);
}

QString NewSysID(const QString &name, int width, const DataEnv *env)
{
    return padded(NewIntSysID(name, env), width);
}

bool OpenSysIDDatei()
{
    if (Connection *sc = serverKeys())
        return sc->tableExists(QStringLiteral("sysids"));
    return keyTable(true).valid();
}

void CloseSysIDDatei()
{
    // Opened per call on the attached system database: nothing to close.
}

} // namespace kita
