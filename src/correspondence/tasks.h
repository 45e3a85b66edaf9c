#pragma once

#include "data/connection.h"

#include <QDate>
#include <QList>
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

// The number of tasks due for the logged-in user; only those of the active client with
// local tables or when filterMan is set.
int countFaelligTasks(bool filterMan);

// "Niedrig", "Normal" or "Hoch" for "0", "1", "2" (empty otherwise), padded to 7.
QString getTaskPrio(const QString &prio);

struct DueTask
{
    qint64 tasknr = 0;
    QDate faellig;
    QString betreff;
    QString prio;
};

// The due tasks of the active client as the info centre lists them (client group left
// out), latest due date first; at most limit rows (0: all); total gets the full number.
QList<DueTask> dashboardTasks(int limit, int *total = nullptr);

// A record reference: the two-letter data id and the key after it.
QString taskRefId(const QString &did);
qint64 taskRefKey(const QString &did);
// The reference of a shown record: data id and key padded to ten digits.
QString taskRef(const QString &dataId, qint64 key);

// What opening a reference starts: the form, its key and, for the pages of the child and
// the staff record, the page key ("e" + key ...). forNote: a guardian link opens its own
// edit form. boName: the business object's name for the data id (for "dem" + name).
struct ReferenceTarget
{
    QString form;
    qint64 key = 0;
    QString page;
};
ReferenceTarget referenceTarget(const QString &did, const QString &did1, bool forNote, const QString &boName);

} // namespace kita
