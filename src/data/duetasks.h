#pragma once

#include "data/connection.h"

#include <QDate>
#include <QString>

namespace kita {

// Whose due tasks a query asks for: the user, the active client group (0 outside client
// groups) and today.
struct TaskViewer
{
    qint64 user = 0;
    qint64 group = 0;
    QDate today;
    // The info centre leaves the client group out: a task without a responsible user is
    // meant for everybody there, whatever its client group.
    bool ignoreGroup = false;
};

// The SQL condition (bound values appended to params) under which a TASKS row (columns
// prefixed with alias, e.g. "a.") is due for the viewer: not done, its time has come
// (no dates at all, or resubmission or due date on or before today) and it is meant
// for the viewer.
QString dueTaskCondition(const TaskViewer &viewer, Params &params, const QString &alias = QString());

// The logged-in user, the active client group and today.
TaskViewer currentTaskViewer();

// The tasks of the active client due for the viewer, latest due date first: tasknr,
// faellig, betreff, prio. None where the task table is not there.
QueryResult dueTaskRows(const TaskViewer &viewer);

} // namespace kita
