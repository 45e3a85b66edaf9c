// Finding records of a business object by other fields than the key.
#include "data/bo.h"
#include "data/connection.h"
#include "data/cursors.h"
#include "data/datareader.h"
#include "data/session.h"

#include <functional>

namespace kita {

namespace {

// Runs the prepared reader into "curFind" and returns the found count with the
// first row's key; the cursor is closed again.
qint64 runFind(xdatareader &dr, Value *firstKey)
{
    if (!dr.read(QStringLiteral("curFind")))
        return 0;
    const qint64 n = dr.nrecordsfound;
    Session *s = dr.dataEnv().session;
    if (s && s->isOpen()) {
        QueryResult r;
        if (cursor::read(s->connection(), QStringLiteral("curFind"), r) && !r.isEmpty())
            *firstKey = r.rows.first().value(0);
        cursor::drop(s->connection(), QStringLiteral("curFind"));
    }
    return n;
}

// A find with a reader of its own, so that a query being set up on the shared one
// survives: where sets its condition; the first found record is read. The found count,
// 0 when nothing was read.
qint64 findWith(xbo &bo, const std::function<void(xdatareader &)> &where)
{
    xdatareader dr;
    dr.setDataEnv(bo.dataEnv());
    dr.setfromfields(bo.cdsid, bo.qualifiedTable(), bo.ckeyfield);
    where(dr);
    Value key;
    const qint64 n = runFind(dr, &key);
    return n != 0 && bo.read(key) ? n : 0;
}

} // namespace

qint64 xbo::find(const QString &condition)
{
    if (condition.trimmed().isEmpty())
        return 0;
    ensure();
    if (!linitialised)
        return 0;
    return findWith(*this, [&](xdatareader &dr) { dr.setwhere(condition); });
}

qint64 xbo::find(const QString &field, const Value &value)
{
    if (field.trimmed().isEmpty())
        return 0;
    ensure();
    if (!linitialised)
        return 0;
    return findWith(*this, [&](xdatareader &dr) { dr.addwherefield(field.trimmed(), value); });
}

qint64 xbo::findlike(const QString &field, const QString &pattern)
{
    if (field.trimmed().isEmpty())
        return 0;
    ensure();
    if (!linitialised)
        return 0;
    return findWith(*this, [&](xdatareader &dr) {
        // A typed pattern: "*" and "?" are its wildcards, "%" and "_" match themselves.
        dr.addwhere(field.trimmed(), QStringLiteral("C"), Value(pattern.trimmed()), QStringLiteral("LIKE"));
    });
}

void xbo::newifnotexists(const Value &key, const QString &secondField)
{
    ensure();
    if (!linitialised || isKeyEmpty(key))
        return;
    if (read(key) || !new_())
        return;
    ds.set(ckeyfield, key);
    if (!secondField.isEmpty())
        ds.set(secondField, key);
    write();
}

} // namespace kita
