#pragma once

#include "data/bo.h"

namespace kita {

class BoFactory;

// The clients (SYSMAN, "xm"): the client record object of every caller that reads or
// writes SYSMAN. A new client is stored at once when it is created.
class bomandant : public xbo
{
public:
    bomandant();

    // Checks a client id and puts its normalised form (capitals, "_" for blanks) into
    // ds.id; false after a message. Always true on an SQL server.
    bool validid(const QString &id);
    // True when no client has that id (trimmed); false for an empty id.
    bool uniqueid(const QString &id);
    // Creates the client's data folder (the data folder followed by ds.id) with its
    // database: a copy of the system folder's template folder "data" when that holds
    // a database, else an empty one. False after a message.
    bool createmandant();

protected:
    bool createtabledef() override;
    bool beforesavedataset() override;
    bool aftersavedataset() override;
    bool beforedeletedataset() override;
};

// The client groups (SYSMGR, "xg"); group 1 is the standard group.
class bosysmgr : public xbo
{
public:
    bosysmgr();

protected:
    bool createtabledef() override;
    bool setdefaultvalues() override;
    bool beforedeletedataset() override;
};

// The bank accounts of the clients (SYSMBA, "xb"), numbered within their client.
class bosysmba : public xbo
{
public:
    bosysmba();

protected:
    bool createtabledef() override;
};

// The operator directory (TRAEGER): operators that clients link to by SYSMAN.traegernr;
// a linked client's operator fields are a copy of its entry, under the same names.
class boTraeger : public xbo
{
public:
    boTraeger();

    // The operator whose first name line equals name (trimmed, in any case); 0 when none.
    // The second line is not compared: callers pass the first line twice.
    qint64 findtraegerbyname(const QString &name, const QString &name2);
    // A new operator from the client record's operator fields; its number, 0 on failure.
    qint64 createtraeger(const Record &client);
    // Overwrites the operator with the client record's operator fields.
    bool updatetraeger(qint64 traegernr, const Record &client);
    // Copies the loaded operator into the client record's operator fields.
    void movedatatoman(Record &client) const;
    // The columns that TRAEGER and SYSMAN share, the key aside.
    static QStringList sharedfields();

protected:
    bool createtabledef() override;
    // The linked clients' copies follow the saved entry.
    bool aftersavedataset() override;

private:
    void takefrom(const Record &client);
};

// True when client groups are in use: the installation has at least one group.
bool clientGroupsInUse();

// Registers the objects of the clients, groups, bank accounts and operators with the factory
// (bomandant also under the client record object's name boSysman).
void registerUserBos(BoFactory &factory);

} // namespace kita
