/*
 * Lists the portal connection profiles from the system settings table, picks the parameter form
 * for a profile name, and counts or detaches the clients that use a profile. Clients refer to a
 * profile by its name in portalverf, not by its key, so a deletion has to change both tables. The
 * functions share no state.
 */
#include "portals/connlist.h"

#include "data/connection.h"
#include "data/odbc.h"

namespace kita {

QList<ProfileRow> portalProfiles(const QString &filter)
{
    QList<ProfileRow> rows;
    Connection *c = systemConnection();
    QueryResult r;
    // No connection and a failed query both give an empty list, the same as having no profiles.
    if (!c ||
        !c->query(QStringLiteral("SELECT idnr, name, value FROM ") + systemTable(QStringLiteral("reg")) +
                      QStringLiteral(" WHERE trim(sect) = ? AND trim(grup) = ? ORDER BY name"),
                  {Value(QStringLiteral("PORTAL")), Value(QStringLiteral("CONNECT"))}, r))
        return rows;
    for (int i = 0; i < r.size(); ++i) {
        const QString name = r.value(i, QStringLiteral("name")).toString().trimmed();
        if (!filter.isEmpty() && !name.startsWith(filter))
            continue;
        rows.append({r.value(i, QStringLiteral("idnr")).toInt(), name,
                     r.value(i, QStringLiteral("value")).toString().trimmed()});
    }
    return rows;
}

QString profileFormOf(const QString &name, QString *profile, QString *message)
{
    const QString n = name.trimmed().toUpper();
    // Set before the checks, so the caller gets the upper-cased name even when "" is returned.
    if (profile)
        *profile = n;
    const QString portal = n.section(u'-', 0, 0);
    // "kivan-nord-2" gives portal KIVAN and own name NORD; plain "kivan" has no own name and is
    // turned away before the portal is looked at.
    const QString own = n.section(u'-', 1, 1);
    if (own.trimmed().isEmpty()) {
        if (message)
            *message = QStringLiteral("Sie haben keine Bezeichnung für das Portalprofil angegeben!");
        return QString();
    }
    if (portal == u"LITTLEBIRD")
        return QStringLiteral("frmPortalLittleBirdParams");
    if (portal == u"KITAPLANER")
        return QStringLiteral("frmPortalDivaPlanerParams");
    if (portal == u"KIVAN")
        return QStringLiteral("frmPortalKIVANParams");
    if (portal == u"DORAZEDE")
        return QStringLiteral("frmPortalDorazedeParams");
    if (message)
        *message = QStringLiteral("Unbekanntes Portal!");
    return QString();
}

int clientsOfProfile(const QString &name)
{
    Connection *c = systemConnection();
    if (!c)
        return 0;
    return int(c->selectValue(QStringLiteral("SELECT count(*) FROM ") +
                                  systemTable(QStringLiteral("sysman")) +
                                  QStringLiteral(" WHERE trim(portalverf) = ?"),
                              {Value(name.trimmed())}, Value(qint64(0)))
                   .toInt());
}

bool deletePortalProfile(qint64 idnr, const QString &name)
{
    Connection *c = systemConnection();
    // idnr picks the entry and name picks the clients; the caller takes both from the same row, as
    // they are not compared here.
    if (!c || idnr <= 0 || name.trimmed().isEmpty())
        return false;
    Transaction t(*c);
    if (!t.isActive())
        return false;
    // Both statements run in one transaction, and commit is reached only when both succeeded, so
    // that no client is left naming a deleted entry.
    if (!c->exec(QStringLiteral("UPDATE ") + systemTable(QStringLiteral("sysman")) +
                     QStringLiteral(" SET portalverf = ? WHERE trim(portalverf) = ?"),
                 {Value(QString()), Value(name.trimmed())}))
        return false;
    if (!c->exec(QStringLiteral("DELETE FROM ") + systemTable(QStringLiteral("reg")) +
                     QStringLiteral(" WHERE idnr = ?"),
                 {Value(idnr)}))
        return false;
    return t.commit();
}

} // namespace kita
