#pragma once

#include "data/connection.h"
#include "data/duetasks.h"

#include <QDate>
#include <QList>
#include <QString>

namespace kita {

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
