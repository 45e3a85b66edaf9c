/*
 * Makes client group 1 when an installation has no group yet, and puts the clients without a group
 * into it. ensureBaseClientGroup() checks the tables, reads region and clients and reserves keys;
 * writeBaseGroup() then stores it all in one transaction. Several workstations may try this at
 * once, so the groups are counted again inside the transaction and after a failed write. The
 * region is one letter taken from the stored users or groups, and storeInstallationRegion() fills
 * it in where it is empty.
 */
#include "users/basegroup.h"

#include "data/boenv.h"
#include "data/changelog.h"
#include "data/sysids.h"
#include "users/systemdb.h"
#include "util/appcontext.h"
#include "util/messages.h"

#include <optional>

namespace kita {

namespace {

using usersdb::db;
using usersdb::sysTable;

constexpr qint64 kBaseGroup = 1;

bool tableThere(Connection &c, const char *name)
{
    return c.tableExists(QString::fromLatin1(name), usersdb::sysSchema());
}

// A count that cannot be read gives -1, which keeps a failed query apart from an empty table. Only
// a real 0 may lead to a new group.
qint64 groupCount(Connection &c)
{
    return c.selectValue(QStringLiteral("SELECT COUNT(*) FROM ") + sysTable("sysmgr"), {}, Value(qint64(-1)))
        .toInt();
}

// The clients that are members of no group, by number; none when they cannot be read.
std::optional<QList<qint64>> clientsWithoutGroup(Connection &c)
{
    QList<qint64> out;
    QueryResult r;
    // A failed read must not look like an empty list: without clients the group is still made,
    // only with no members.
    if (!c.query(QStringLiteral("SELECT mannr FROM ") + sysTable("sysman") +
                     QStringLiteral(" WHERE mannr NOT IN (SELECT mannr FROM ") + sysTable("sysmgm") +
                     QStringLiteral(") ORDER BY mannr"),
                 {}, r))
        return std::nullopt;
    for (int i = 0; i < r.size(); ++i)
        out << r.value(i, QStringLiteral("mannr")).toInt();
    return out;
}

// An MS SQL server takes a number for a key it counts itself only when told so.
bool countedByTheServer(Connection &c)
{
    // The dialect is tested first, because only SQL Server knows COLUMNPROPERTY; other databases
    // never get the query.
    return c.dialect() == u"mssql" &&
           c.selectValue(
                QStringLiteral("SELECT COLUMNPROPERTY(OBJECT_ID('sysmgr'), 'mangrpnr', 'IsIdentity')"), {},
                Value(qint64(0)))
                   .toInt() == 1;
}

// The group's row and the memberships, whole or not at all. Local tables take the
// memberships' keys from the system counter, the server gives them itself.
bool writeBaseGroup(Connection &c, const QString &region, const QList<qint64> &clients, qint64 firstKey)
{
    const bool server = appContext().serverMode();
    const bool mssql = countedByTheServer(c);
    Transaction tr(c, Connection::TransactionMode::Immediate);
    // Counted again here, since another workstation may have made the group after
    // ensureBaseClientGroup() looked. This return and the ones below leave the transaction
    // uncommitted.
    if (!tr.isActive() || groupCount(c) != 0)
        return false;
    const QString groups = sysTable("sysmgr");
    // SQL Server allows this setting for one table at a time in a session, and it outlasts the
    // statement, so it is switched off again right after the insert.
    if (mssql && !c.exec(QStringLiteral("SET IDENTITY_INSERT ") + groups + QStringLiteral(" ON")))
        return false;
    const bool group =
        c.exec(QStringLiteral("INSERT INTO ") + groups +
                   QStringLiteral(" (mangrpnr, name, dioezese) VALUES (?, ?, ?)"),
               {Value(kBaseGroup), Value(QStringLiteral("Basismandantengruppe")), Value(region)});
    // Runs even when the insert failed, which is why its result is kept in group and tested only
    // afterwards.
    if (mssql && !c.exec(QStringLiteral("SET IDENTITY_INSERT ") + groups + QStringLiteral(" OFF")))
        return false;
    if (!group)
        return false;
    qint64 key = firstKey;
    for (const qint64 mannr : clients) {
        // The server form leaves idnr out. Locally the reserved block is used up in order: from
        // firstKey 51, three clients get 51, 52 and 53.
        const bool ok = server ? c.exec(QStringLiteral("INSERT INTO ") + sysTable("sysmgm") +
                                            QStringLiteral(" (mannr, mangrpnr) VALUES (?, ?)"),
                                        {Value(mannr), Value(kBaseGroup)})
                               : c.exec(QStringLiteral("INSERT INTO ") + sysTable("sysmgm") +
                                            QStringLiteral(" (idnr, mannr, mangrpnr) VALUES (?, ?, ?)"),
                                        {Value(key++), Value(mannr), Value(kBaseGroup)});
        if (!ok)
            return false;
    }
    return tr.commit();
}

} // namespace

// Takes the first entry that is not blank, from the users by number and, failing that, from the
// groups. A stored " m2 " gives "M". The result is empty when there is no database or no entry.
QString installationRegion()
{
    Connection *c = db();
    if (!c)
        return QString();
    struct RegionTable
    {
        const char *name;
        const char *order;
    };
    for (const RegionTable &t : {RegionTable{"sysuse", "usernr"}, RegionTable{"sysmgr", "mangrpnr"}}) {
        // A table that does not exist is passed over, so the other one can still answer.
        if (!tableThere(*c, t.name))
            continue;
        const QString region =
            c->selectValue(QStringLiteral("SELECT upper(trim(dioezese)) FROM ") + sysTable(t.name) +
                               QStringLiteral(" WHERE trim(coalesce(dioezese, '')) <> '' ORDER BY ") +
                               QString::fromLatin1(t.order),
                           {}, Value(QString()))
                .toString()
                .left(1);
        if (!region.isEmpty())
            return region;
    }
    return QString();
}

// Fills blank entries only; a region already stored stays as it is.
bool storeInstallationRegion(const QString &region)
{
    Connection *c = db();
    if (!c)
        return false;
    bool ok = true;
    // The update stands before "&& ok", so a failure in the first table does not keep the second
    // from being tried. A missing table counts as done.
    for (const char *t : {"sysuse", "sysmgr"})
        ok = (!tableThere(*c, t) ||
              c->exec(QStringLiteral("UPDATE ") + sysTable(t) +
                          QStringLiteral(" SET dioezese = ? WHERE trim(coalesce(dioezese, '')) = ''"),
                      {Value(region)})) &&
             ok;
    return ok;
}

// Present means a group was already there, Made that this call stored it, and Failed that a table
// is missing or a step went wrong. It can be called again at any time: once a group exists,
// nothing is written.
BaseGroup ensureBaseClientGroup()
{
    Connection *c = db();
    if (!c || !tableThere(*c, "sysmgr") || !tableThere(*c, "sysmgm") || !tableThere(*c, "sysman"))
        return BaseGroup::Failed;
    const qint64 groups = groupCount(*c);
    if (groups != 0)
        return groups > 0 ? BaseGroup::Present : BaseGroup::Failed;
    const QString region = installationRegion();
    const std::optional<QList<qint64>> without = clientsWithoutGroup(*c);
    if (!without)
        return BaseGroup::Failed;
    const QList<qint64> &clients = *without;
    // The keys first: the counter keeps its own transaction. Keys taken for a write that
    // then fails are left unused.
    qint64 firstKey = 0;
    if (!appContext().serverMode()) {
        // Without clients no key is used, and 1 merely passes the check below. Otherwise the block
        // holds one key for each client, and writeBaseGroup() counts up from its first.
        firstKey = clients.isEmpty() ? 1
                                     : NewIntSysIDBlock(QStringLiteral("SYSMGM"), clients.size(),
                                                        QStringLiteral("sysmgm"), QStringLiteral("idnr"));
        if (firstKey <= 0)
            return BaseGroup::Failed;
    }
    // Losing the race to another workstation ends here too; the new count then turns the failure
    // into Present, without an error message.
    if (!writeBaseGroup(*c, region, clients, firstKey)) {
        // Another workstation may have made it in the meantime.
        if (groupCount(*c) > 0)
            return BaseGroup::Present;
        MsgErr(QStringLiteral("Die Basismandantengruppe der Installation kann nicht angelegt werden."));
        return BaseGroup::Failed;
    }
    // A group made later takes a number after the base group's.
    if (!appContext().serverMode())
        NewIntSysIDBlock(QStringLiteral("SYSMGR"), 0, QStringLiteral("sysmgr"), QStringLiteral("mangrpnr"));
    // Reached only after the commit, so the log speaks of a group that is really stored. An empty
    // region is named as still missing.
    QString text = QStringLiteral("Die Basismandantengruppe 1 wurde angelegt (%1)")
                       .arg(region.isEmpty() ? QStringLiteral("noch ohne Diözesankennzeichen")
                                             : QStringLiteral("Diözesankennzeichen ") + region);
    // The sentence about assigned clients is added only when there were some.
    if (!clients.isEmpty())
        text += QStringLiteral("; ihr wurden die %1 Mandanten ohne Gruppe zugeordnet").arg(clients.size());
    text += u'.';
    changeLog().addmsg(QStringLiteral("MANGRP"), text);
    appContext().silentLog(text);
    return BaseGroup::Made;
}

} // namespace kita
