#pragma once

#include <QString>

namespace kita {

// Opens a web address or a file with the desktop's program for it and says whether it
// opened. On Linux xdg-open is started and its exit status judged, since Qt reports
// success as soon as xdg-open runs while xdg-open itself may find no program (no browser,
// no PDF viewer) and fail out of sight.
bool openWithDesktop(const QString &url);

} // namespace kita
