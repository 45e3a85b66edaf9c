#pragma once

#include <QString>

namespace kita {
class Connection;
}

// What the parts of the report object share.
namespace kita::xreportkit {

// The open session's connection; null when none is open.
Connection *db();
// The folder with a closing slash (an empty one stays empty).
QString withSlash(const QString &folder);
// Line breaks of a stored text as blanks.
QString blanks(const QString &t);

} // namespace kita::xreportkit
