#include "data/sysids.h"

#include "data/catalogue.h"
#include "data/session.h"
#include "data/sqliteconnection.h"
#include "util/messages.h"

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

KeyTable keyTable(bool system)
{
    KeyTable k;
    Session *s = currentSession();
    if (!s || !s->isOpen())
        return k;
    const QString schema = system ? QString::fromLatin1(Session::kSystemSchema) : QStringLiteral("main");
    const QString name = system ? QStringLiteral("sysids") : QStringLiteral("ids");
    QuietLocks quiet(s->sqlite());
    if (!s->sqlite().tableExists(name, schema))
        return k;
    k.c = &s->sqlite();
    k.table = schema + u'.' + name;
    return k;
}

QString counterName(const QString &name)
{
    return name.trimmed().toUpper();
}

// Takes the write lock of the key table before the row is read, so that the
// read, the choice and the write are one step for every process. Inside a
// caller's transaction the savepoint joins it; the no-op update takes the write
// lock there as well.
bool lockCounter(KeyTable &k, const QString &name)
{
    if (!k.c->begin(Connection::TransactionMode::Immediate))
        return false;
    if (!k.c->exec(QStringLiteral("UPDATE %1 SET nextid = nextid WHERE tablename = ?").arg(k.table),
                   {name})) {
        k.c->rollback();
        return false;
    }
    return true;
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

qint64 getId(bool system, const QString &nameIn)
{
    KeyTable k = keyTable(system);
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

void setId(bool system, const QString &nameIn, const Value &value)
{
    KeyTable k = keyTable(system);
    const QString name = counterName(nameIn);
    if (!k.valid() || name.isEmpty())
        return;
    QuietLocks quiet(*k.c);
    if (!lockCounter(k, name))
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
        k.c->commit();
    else
        k.c->rollback();
}

qint64 newIntId(bool system, const QString &nameIn)
{
    KeyTable k = keyTable(system);
    const QString name = counterName(nameIn);
    if (!k.valid() || name.isEmpty())
        return 0;
    QuietLocks quiet(*k.c);
    if (!lockCounter(k, name))
        return 0;
    Row row;
    if (!readRow(k, name, row)) {
        k.c->rollback();
        return 0;
    }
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
    if (!ok) {
        k.c->rollback();
        return 0;
    }
    return k.c->commit() ? key : 0;
}

QString padded(qint64 key, int width)
{
    // A key wider than the width keeps all its digits.
    return QString::number(key).rightJustified(qMax(0, width), u'0');
}

} // namespace

qint64 GetID(const QString &name)
{
    return getId(false, name);
}

void SetID(const QString &name, const Value &value)
{
    setId(false, name, value);
}

qint64 NewIntID(const QString &name)
{
    return newIntId(false, name);
}

QString NewID(const QString &name, int width)
{
    return padded(NewIntID(name), width);
}

bool RestoreID(const QString &nameIn, const Value &key)
{
    KeyTable k = keyTable(false);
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
    if (!lockCounter(k, name))
        return false;
    Row row;
    if (!readRow(k, name, row) || !row.found) {
        k.c->rollback();
        return false;
    }
    const QString entry = QString::number(n);
    // A key waiting already, or one the counter has not reached (it would come
    // again from nextid), would be handed out twice.
    const QStringList waiting = row.returnids.split(u';', Qt::SkipEmptyParts);
    bool refuse = n >= row.nextid;
    for (const QString &w : waiting)
        refuse = refuse || leadingNumber(w) == n;
    const QString list = row.returnids + entry + u';';
    if (refuse || list.size() > kReturnIdsWidth) {
        k.c->rollback();
        return false;
    }
    if (!k.c->exec(QStringLiteral("UPDATE %1 SET returnids = ? WHERE tablename = ?").arg(k.table),
                   {list, name})) {
        k.c->rollback();
        return false;
    }
    return k.c->commit();
}

bool OpenIDDatei()
{
    return keyTable(false).valid();
}

void CloseIDDatei()
{
    // The key table is part of the session's connection: nothing to close.
}

bool ValidateID(const QString &table, const QString &keyField, const QString &counter, bool showMsg)
{
    Session *s = currentSession();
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
    if (GetID(counter) == expected)
        return true;
    SetID(counter, expected);
    if (showMsg)
        MsgInfo(QStringLiteral("Nächsten Schlüsselwert der Tabelle '%1' korrigiert.").arg(table));
    return false;
}

qint64 GetSysID(const QString &name)
{
    return getId(true, name);
}

void SetSysID(const QString &name, const Value &value)
{
    setId(true, name, value);
}

qint64 NewIntSysID(const QString &name)
{
    return newIntId(true, name);
}

QString NewSysID(const QString &name, int width)
{
    return padded(NewIntSysID(name), width);
}

bool OpenSysIDDatei()
{
    return keyTable(true).valid();
}

void CloseSysIDDatei()
{
    // Opened per call on the attached system database: nothing to close.
}

} // namespace kita
