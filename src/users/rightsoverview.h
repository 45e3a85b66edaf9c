#pragma once

#include <QList>
#include <QString>

namespace kita {

// One column of the rights overview: a role or a user, with its clear permission string.
struct RightsColumn
{
    QString name;
    QString perms;
};

// The columns of the standard roles (number above 1, by number), the custom and adapted
// roles of the logged-in user's region, or one user.
QList<RightsColumn> standardRoleColumns();
QList<RightsColumn> regionRoleColumns();
QList<RightsColumn> userColumn(const QString &fullname, qint64 rolenr, const QString &perms);

// Writes the rights overview to the spreadsheet file: the client and the date on top,
// "Berechtigungsübersicht für " + title, then area by area each standard right the area
// offers and each special right offered, with the value of every column ("Ja", "Nein",
// "gesperrt" for a locked area). Shows the progress and the closing message; the file
// written, or "" when it could not be made.
QString writeRightsOverview(const QString &title, const QList<RightsColumn> &columns);
// The same into a given file, without progress or messages; false when it failed.
bool writeRightsOverviewFile(const QString &file, const QString &title, const QList<RightsColumn> &columns);

} // namespace kita
