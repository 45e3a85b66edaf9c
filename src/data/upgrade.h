#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace kita {

class xupdate;

// The data version of this program: the first four digits of its version number.
// A client database keeps its version in the IDS row VERSION, the system
// database in the SYSIDS row VERSION.
constexpr int kProgramDataVersion = 7509;

// One step of an upgrade plan. The plans are data (see upgradeplan.cpp): the
// columns take their type and width from the catalogue; a step on a table the
// catalogue does not describe carries its own.
struct UpgradeStep
{
    enum class Op {
        Add,
        Fit,
        Drop,
        Rename,
        DropTable,
        Create,
        Exec,
        Number,
        ClientNumber,
        Hook,
        Validate,
        Complete
    };
    Op op = Op::Add;
    QString table;      // lower case; "" for hooks and validation
    QString column;     // column, new name's source, or the statement/hook/file name
    QString argument;   // rename: the new name
    QStringList tables; // create: the tables made when `table` is missing
    QChar type;         // explicit type letter ('\0': from the catalogue)
    int width = 0;
    QString with;          // label of the step whose change this step hangs on ("kind.mbnr", "+bpos")
    bool existing = false; // only when the table existed before the run
    bool ifColumnExists = false;
    bool ifColumnMissing = false;
    QString module;        // "roster" or "invoices": only while that module is on
    int line = 0;          // line of the plan text, for messages
    QString label() const; // "table.column" for column steps, "+table" for create
};

// The two plans in the order they run; false (with the line) for a plan text
// that does not parse.
const QList<UpgradeStep> &clientUpgradePlan();
const QList<UpgradeStep> &systemUpgradePlan();
QList<UpgradeStep> parseUpgradePlan(const QString &text, QString *error = nullptr);

struct UpgradeOptions
{
    bool showInfo = false;   // end the run: show the protocol or "Keine Aktualisierung notwendig!"
    bool automatic = true;   // no message when nothing changed
    bool dutyRoster = false; // the duty-roster module is on
    bool invoices = true;    // the invoice module is on
    int programVersion = kProgramDataVersion;
};

// The options of an update from the program: its module switches, the duty roster
// off and invoices on while the application has not set them.
UpgradeOptions programUpgradeOptions(bool showInfo);
// Whether a program module ("roster", "invoices"; "" is none) is on.
bool upgradeModuleOn(const QString &module, const UpgradeOptions &options);
// The module whose tables the client plan creates, "" for the others.
QString upgradeTableModule(const QString &table);

struct UpgradeResult
{
    bool ok = false;            // false: refused, tables held, or a step failed
    bool refused = false;       // the database is newer than the program
    int storedVersion = 0;      // the database's version before the run
    int changes = 0;            // protocol lines
    bool lockedByOther = false; // another workstation was writing the file
    QString protocol;
};

// Brings the open client's database (the current session's main schema) to the
// current layout, runs the one-off conversions its steps guard, and records the
// program's data version. The client is held exclusively for the run (see
// ClientHold); while another session or program has it open the update is
// refused with a message naming the client, and nothing changes. Every table
// that the plan names and that exists is taken exclusively first; when one is
// held by another session the protocol names it and nothing changes. The whole
// run is one transaction.
UpgradeResult upgradeClientDatabase(const UpgradeOptions &options = {});
// Whether a client's update left its file behind the program's layout because another
// workstation was writing it (a file already at the layout is not behind, whatever the lock;
// one that records no version is judged by its tables).
bool clientLeftBehindByLock(const UpgradeResult &result, const UpgradeOptions &options);
// The same for the system database (the session's system schema).
UpgradeResult upgradeSystemDatabase(const UpgradeOptions &options = {});
// Runs any plan over the current session (tests use small plans).
UpgradeResult runUpgradePlan(const QList<UpgradeStep> &plan, bool system, const UpgradeOptions &options);

// Data version stored in the database; 0 when none is stored.
int storedDataVersion(bool system);

// Whether the open client's database (the current session's main schema) lacks a table or a
// column of the catalogue that the client update would add, whatever version it records: a
// database the version gate let pass while the catalogue grew.
bool clientSchemaIncomplete();

// The procedures of the schema upkeep: the update of the open client and of the
// system tables; false when the update was refused or could not be done.
bool ManUpdate(bool lShowInfo = false);
bool SysUpdate(bool lShowInfo = false);

// The user and group areas: the column mnr of the users' input defaults
// (PROFILE) and the group's copy PBANDS of the text bands. The user's and the
// group's tables live in the system database. All return true.
bool UserUpdate(bool lShowInfo = false);
bool ServerUserUpdate(bool lShowInfo = false);
bool GroupUpdate(bool lShowInfo = false);
bool ServerGroupUpdate(bool lShowInfo = false);
bool allGroupUpdate();
bool ServerManUpdate(bool lShowInfo = false); // one server update serves every client
// The group updates run the update of the group's report definitions first, which
// the report layer installs as dataHooks().reportDefinitionUpdate.

// A named conversion that steps of a plan run (one-off when guarded).
using UpgradeHook = std::function<bool()>;
void registerUpgradeHook(const QString &name, UpgradeHook hook);
bool hasUpgradeHook(const QString &name);
UpgradeHook upgradeHook(const QString &name); // empty when none is registered

} // namespace kita
