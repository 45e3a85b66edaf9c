#pragma once

#include <QString>

namespace kita {

// Opens a web address or a file with the desktop's program for it and says whether it
// opened. On Linux xdg-open is started and its exit status judged, since Qt reports
// success as soon as xdg-open runs while xdg-open itself may find no program (no browser,
// no PDF viewer) and fail out of sight.
bool openWithDesktop(const QString &url);

// Why the last opening failed: no program is set up for the file, or the program set up
// for it failed (xdg-open's "action failed"). The yes/no answer of openWithDesktop is what
// the program's steps pass on; the user is told which of the two it was.
enum class DesktopFailure { NoProgram, ProgramFailed };
DesktopFailure lastDesktopFailure();

} // namespace kita
