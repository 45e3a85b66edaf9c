#pragma once

namespace kita {

// A logout or a service manager ends the windowed program with SIGTERM, whatever it
// shows: from then on every question takes its default answer without a window (an
// edit form with changes saves them, as its close would on "Ja"), the open windows and
// dialogs are closed as the user would close them, and the program ends through its
// normal end. A window that still will not close (its changes could not be saved) no
// longer holds the program; after 8 seconds it ends in any case. A second SIGTERM while
// the first is under way ends the process at once, with the notice
// "Velnar-DIDI wird beendet!" on the error output. Installed once.
void closeOnTerminate();
// The run has ended: the closing and the last-resort end stop, and a next run of the
// same process (a test) starts untold.
void terminationEnded();

} // namespace kita
