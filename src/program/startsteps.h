#pragma once

#include <functional>

namespace kita {

class xapplkita;

// The start steps of the program that belong to the application itself: the database
// mode with the SQL-server connection, the change log, a new installation, the schema
// updates of the system tables, the clients, the user's and the group's files, the
// change-log entries of the main loop, the start forms and the batch backup with the
// daily upkeep. Installed before the data services wrap their own around them.
void installProgramSteps(xapplkita &app);
// The client login of the start and its closing at the end, and the client manager's
// answers to the modules: switching a form's client, counting the clients, naming a
// group and the clients of the backup and the restore.
void installClientSteps(xapplkita &app);
// What must follow the modules' own installation: the batch backup with the upkeep of
// every client, the conversions of imported older sets and the program's business
// objects.
void installProgramJobs(xapplkita &app);

// Runs fn with the system database of the installation open (beside a scratch
// database in the temp folder) as the current session; false when it cannot be opened.
bool withSystemDatabase(xapplkita &app, const std::function<bool()> &fn);

} // namespace kita
