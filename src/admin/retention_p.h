#pragma once

#include <QStringList>

namespace kita::detail {

// Removes the archive's files named by deleted archive entries (stored relative to
// the archive folder) and, for an entry "?KI<number>", the child's own archive folder
// when it is empty then; nothing outside the archive folder is touched.
void removearchivefiles(const QStringList &files);

} // namespace kita::detail
