#pragma once

#include "data/connection.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace kita {

// One change of an upkeep repair: the line its preview lists and the statement that
// makes it, run on the connection of its table.
struct RepairChange
{
    QString line; // plain text, escaped when written; empty: part of the change before
    QString table;
    QString sql;
    Params params;
    // A repair in passes: the progress window opens anew under this caption before the
    // change, its count starting again; and the text the window shows after the change
    // ("<n> " + step) in place of the plan's progressStep. Empty: as the plan says.
    QString caption;
    QString step;
};

// What a repair would change, found before anything is written.
struct RepairPlan
{
    QString title;              // heading of the preview
    QString question;           // asked after the preview; empty: the usual question
    QString noneText;           // said when nothing is to change; empty: "Keine Korrektur notwendig!"
    bool quietWhenNone = false; // nothing said when nothing is to change
    // The message after the run from the number of changes made; empty: none.
    std::function<QString(int changes)> doneText;
    QList<RepairChange> changes;
    QStringList notes; // found but left alone, and totals: listed under the changes
    // The progress window while the changes are made: its caption and opening text, and
    // the text after each listed change ("<n> " + progressStep); no caption: none.
    QString progressCaption;
    QString progressText;
    QString progressStep;

    void add(const QString &line, const QString &table, const QString &sql, const Params &params = {});
    bool isEmpty() const { return changes.isEmpty(); }
};

enum class RepairStatus { NoRight, NothingFound, Declined, Done, Failed };

struct RepairOutcome
{
    RepairStatus status = RepairStatus::NothingFound;
    int changes = 0; // rows the statements changed
    QString preview; // the preview's file
    QString error;
};

// Whether the user may run repairs (the administrator); says so when not.
bool hasRepairRight();

// Runs a repair as an administrator expects: first the preview of every change as
// an HTML protocol in the client's log folder, then, after the question, all changes
// in one transaction, so that a failing statement leaves the data as they were.
RepairOutcome runRepair(const RepairPlan &plan);

// The rows of a query on the connection of table; none when it fails.
QueryResult repairRows(const QString &table, const QString &sql, const Params &params = {});

} // namespace kita
