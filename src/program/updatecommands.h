#pragma once

namespace kita {

class xapplkita;

// The schema upkeep the user starts from the File menu: "AktualisiereDB" brings the
// open client (local: with the system, user and group files) to this version and
// shows the protocols; "AktualisiereAllDB" does the same for every client of the
// installation and counts them. On an SQL server both run the server's update.
void installUpdateCommands(xapplkita &app);

} // namespace kita
