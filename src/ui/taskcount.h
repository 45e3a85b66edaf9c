#pragma once

#include <QString>

namespace kita {

// The open tasks linked to a record: tasks of every client whose did1, did2 or did3 is
// exactly the first of the references (joined by ";") and that are not done. An empty
// reference, or no task table, counts 0.
int openTaskCount(const QString &references);

} // namespace kita
