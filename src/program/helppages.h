#pragma once

#include <QString>

namespace kita {

// The page of the version windows: the program folder's file (folder + relative) when the
// installation has one, else the page the program ships ("version.htm", "update.htm") with
// its version filled in, written into tempFolder. "" when neither can be had.
QString helpPage(const QString &folder, const QString &relative, const QString &shipped,
                 const QString &tempFolder);

} // namespace kita
