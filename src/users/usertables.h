#pragma once

#include <QList>
#include <QString>

namespace kita {

class Connection;

// The system tables of the clients, client groups, their bank accounts, the rights
// areas and the operators (SYSMAN "xm", SYSMGR "xg", SYSMBA "xb", SYSRGHT, TRAEGER "tr"),
// added to the catalogue once.
void registerUserTables();
// Creates those tables in the system schema of the connection when missing; a new
// SYSRGHT gets the shipped areas.
bool createUserTables(Connection &c);

// One special right of a rights area: its tag (a letter that must be granted, or a
// digit that names a denial), caption and the condition under which it is offered.
struct SpecialRight
{
    QString tag;
    QString caption;
    QString condition;
    // True when the condition is empty or holds.
    bool offered() const;
};

// One row of SYSRGHT.
struct RightsArea
{
    QString id;
    QString bez;
    int ord = 0;
    QString stdrights;
    QString extrights;
    // The up to four special rights of extrights, in order.
    QList<SpecialRight> specials() const;
};

// The rights areas of the system folder in display order; empty without a session.
QList<RightsArea> rightsAreas();
// The areas as shipped with the program.
QList<RightsArea> shippedRightsAreas();

} // namespace kita
