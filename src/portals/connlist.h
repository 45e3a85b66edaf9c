#pragma once

#include <QList>
#include <QString>

namespace kita {

// The connection profiles of the profile list: key, name and value of every profile
// entry, in name order; with a portal filter only names beginning with it (case counts).
struct ProfileRow
{
    qint64 idnr = 0;
    QString name;
    QString value;
};
QList<ProfileRow> portalProfiles(const QString &filter = QString());

// The parameter form a profile name opens: the portal is the part before the first "-",
// the own name the part after it (up to a further "-"). "" with the reason in *message
// when there is no own name or no such portal. *profile gets the name upper-cased.
QString profileFormOf(const QString &name, QString *profile, QString *message);

// The clients whose portal profile is that name (compared as a value, trimmed).
int clientsOfProfile(const QString &name);
// Detaches those clients and removes the entry; false when a step failed.
bool deletePortalProfile(qint64 idnr, const QString &name);

} // namespace kita
