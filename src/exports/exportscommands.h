#pragma once

#include "util/value.h"

#include <QList>
#include <QString>
#include <functional>

namespace kita {

// Where the exports hand their entry points to the program: the named commands of the
// import bars and the prompt, and the command line's batch jobs.
struct ExportCommandSinks
{
    // A named command with its German description, run with the literal arguments of the call.
    std::function<void(const QString &name, std::function<bool(const QList<Value> &args)> run,
                       const QString &description)>
        command;
    // The job "<kind>:<area>:<id>:<group>:<batch id>": for every id of the area when id is "".
    std::function<void(const QString &kind, const QString &area, const QString &id,
                       std::function<bool(const QString &id, int group, const QString &batchid)> job)>
        batchJob;
};

// Registers the import of a time-recording system's absences, as a command and a batch
// job, and the child export's batch job.
void installExportCommands(const ExportCommandSinks &to);

} // namespace kita
