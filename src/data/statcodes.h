#pragma once

#include <QList>
#include <QString>

namespace kita {

class Connection;

// A code of the statistics office's code lists (table STATKIJU of the system folder).
struct StatCode
{
    QString typ; // code type: TA, RF, SB, AB, AA
    QString id;  // the code, two digits
    QString bez; // its text; empty where the program knows none
};

// The code lists shipped with the program.
QList<StatCode> shippedStatCodes();

// Adds the shipped codes that the table in the schema lacks (making the table when it is
// missing) and the shipped text of a code stored without one; a text the user entered
// stays, so a second run changes nothing.
bool fillStatCodes(Connection &c, const QString &schema);

// The codes of one type as the installation keeps them (the system folder's table, the
// shipped codes added where it lacks them), ordered by code: the list both the statistics
// and the forms that enter the codes read. The shipped codes where the table cannot be read.
QList<StatCode> installedStatCodes(const QString &typ);

// The text under which a code is offered: its text, or "Code" and its number.
QString statCodeCaption(const QString &id, const QString &bez);

} // namespace kita
