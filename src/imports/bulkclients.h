#pragma once

#include <QChar>
#include <QString>
#include <QStringList>
#include <optional>

namespace kita {

// One facility to set up: a client group of its own, the client in it and one user
// of that group.
struct BulkClient
{
    QString name, town, user, password, id;
};

// A line of the input file ("name;town;user;password;id", fields trimmed): nullopt
// when a rule fails (name and town filled, user name of 5 to 20 characters, password
// of 5 to 10, the id filled on local tables; on an SQL server the id is not read).
std::optional<BulkClient> parseBulkClientLine(const QString &line, bool server);

// Whether the user name may be given: not "SYSADMIN" and no stored user's name; the
// message that says why not, empty when it may.
QString bulkUserNameRefusal(const QString &user);

// Creates the group, the client and the user (role 100, its password stored in the
// form every user's is, the region given). ok only when all three were saved; text is
// "Mandant <name>, <town> angelegt", or names what was refused.
struct BulkCreated
{
    bool ok = false;
    QString text;
};
BulkCreated createBulkClient(const BulkClient &c, QChar region, bool pwToChange);

// The run over a file: one protocol line per line read (the result text, or
// "Ungültiger Datensatz: " and the line); reading ends at the first blank line.
struct BulkRun
{
    int read = 0;
    int created = 0;
    QStringList protocol;
    QStringList refused; // the lines, or the facilities, that were not created
};
BulkRun createBulkClientsFromFile(const QString &file, QChar region, bool pwToChange);

} // namespace kita
