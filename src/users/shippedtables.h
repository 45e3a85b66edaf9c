#pragma once

#include <QList>
#include <QString>

namespace kita {

class Connection;

// A standard role as shipped (SYSUSR), with its permission string in clear.
struct StandardRole
{
    qint64 rolenr = 0;
    QString bez;
    QString perm;
};

QList<StandardRole> shippedStandardRoles();

// Fills the system folder's SYSUSR with the shipped roles when it is empty; their
// strings in the scrambled form the roles are read back with.
bool fillShippedRoles(Connection &c);

} // namespace kita
