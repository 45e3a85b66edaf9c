#pragma once

namespace kita {

class xapplication;
class xlock;

// Plugs the data services into the application object before its start: the
// client definitions behind `manini`, the message texts of "_key" messages (the
// definitions of group "msg", with their embedded expressions), the lock manager
// the program's `lock` (created by the start's lock-manager step) and, once the client
// login has opened the client's data, the service tables and the users' input
// defaults. Steps already plugged in keep running first, so call this after them.
// The data layer's business objects are registered in the business-object factory.
void installData(xapplication &app);

// What follows the opening of a client's data (the current session): the service
// tables are created in the system database when missing, and the users' input
// defaults are on when their table is there; when it cannot be made the user is
// told that no input defaults can be kept. Without an open session the input
// defaults stay off. Always true: the start goes on either way.
bool openDataServices();
// The client's data are closed: the input defaults are off.
void closeDataServices();

// The lock manager of the running program (the program's `lock`).
xlock &applicationLock();

} // namespace kita
