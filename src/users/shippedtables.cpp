/*
 * Reads the standard roles from a text resource built into the program and fills an empty sysusr
 * table with them, scrambling each permission string on the way. The inserts share one transaction
 * that is committed only after the last role.
 */
#include "users/shippedtables.h"

#include "data/connection.h"
#include "data/session.h"
#include "util/scramble.h"

#include <QFile>

// Stands outside the namespace because Qt does not allow Q_INIT_RESOURCE inside one.
static void initShippedRoleResources()
{
    // The resources sit in a static library: they must be registered by hand.
    Q_INIT_RESOURCE(userresources);
}

namespace kita {

QList<StandardRole> shippedStandardRoles()
{
    initShippedRoleResources();
    QList<StandardRole> out;
    QFile f(QStringLiteral(":/users/sysusr.txt"));
    if (!f.open(QIODevice::ReadOnly))
        return out;
    for (const QByteArray &raw : f.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw).remove(u'\r');
        if (line.trimmed().isEmpty() || line.startsWith(u'#'))
            continue;
        // A line "5|Name|perm" gives role 5; missing parts become 0 or an empty text, as value()
        // never fails on a short list.
        const QStringList r = line.split(u'|');
        out.push_back({r.value(0).toLongLong(), r.value(1).trimmed(), r.value(2).trimmed()});
    }
    return out;
}

bool fillShippedRoles(Connection &c)
{
    // A server keeps the system tables in its one database.
    const QString schema = c.dialect() == u"sqlite" ? QString::fromLatin1(Session::kSystemSchema) : QString();
    const QString roles = schema.isEmpty() ? QStringLiteral("sysusr") : schema + QStringLiteral(".sysusr");
    // A missing table counts as success, and so does one with any row: existing roles are left as
    // they are.
    if (!c.tableExists(QStringLiteral("sysusr"), schema))
        return true;
    if (c.selectValue(QStringLiteral("SELECT COUNT(*) FROM ") + roles, {}, Value(0)).toInt() > 0)
        return true;
    Transaction tr(c, Connection::TransactionMode::Immediate);
    if (!tr.isActive())
        return false;
    for (const StandardRole &r : shippedStandardRoles())
        if (!c.exec(QStringLiteral("INSERT INTO ") + roles +
                        QStringLiteral(" (rolenr, bez, perm) VALUES (?, ?, ?)"),
                    {Value(r.rolenr), Value(r.bez), Value(crypt(r.perm))}))
            return false;
    return tr.commit();
}

} // namespace kita
