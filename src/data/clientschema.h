#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace kita {

class Connection;
class xbo;

// The tables of a client database (the container DIDI in each client's folder):
// their columns, keys and index tags as catalogue definitions, the two-letter data
// ids of the table registry, and the creation of an empty client database.

// Registers every client table and the data ids of the client tables in the
// catalogue (once; later calls only report the first result). False when a
// definition was refused.
bool registerClientSchema();

// One step of the creation: the status text, the tables in their order, and for
// the later steps the text shown before each of the step's tables.
struct ClientCreationStep
{
    QString status;
    QStringList tables;     // lower case
    QStringList tableTexts; // empty, or one text per table
};
const QList<ClientCreationStep> &clientCreationSteps();
// The client tables in their order of creation (lower case).
QStringList clientTableNames();

// The caption the container keeps for a column ("" when it has none).
QString clientFieldCaption(const QString &table, const QString &field);

// Creates one client table in a schema of the connection when it is missing: its
// columns, key and tags, and for TERMIN and ZAHLUNG the key default (a row added
// with the key 0 takes the next key of the table's counter). False on an SQL error
// or for a table that is not a client table.
bool createClientTable(Connection &c, const QString &table, const QString &schema = QStringLiteral("main"));

// Shows a passing status text that does not wait for the user.
void DisplayStatus(const QString &text);

// Builds an empty client database (DIDI) in the folder, the current folder when
// none is given: every client table with its tags and the first key counter.
// Running it on an existing database adds what is missing and changes nothing else.
// A failure is shown and leaves the database as it was; false then.
bool data_create_db(const QString &folder = QString());

// Default master data of the active client (current session).
// Two fee types and the standard fee scheme, unless a standard scheme exists
// (then true at once; false after a failed save).
bool createBeitragsvorgaben();
// The catalogue of eleven function and instruction types of staff.
void createBasisFunktionen();
// Adds one function type through oFu unless one of that name (trimmed, exact) exists.
void addBasisFunktion(xbo &oFu, const QString &cBez, const QString &cTyp);

} // namespace kita
