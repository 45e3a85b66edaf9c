#pragma once

#include "util/value.h"

#include <QList>
#include <QString>
#include <functional>

namespace kita {

// Where a module hands its entry points to the program, which keeps the registries: a named
// command with its German description for the import bars and the prompt, run with the
// literal arguments of the call.
using CommandSink = std::function<void(const QString &name, std::function<bool(const QList<Value> &args)> run,
                                       const QString &description)>;
// The command line's batch job "<kind>:<area>:<id>:<group>:<batch id>": for every id of the
// area when id is "".
using BatchJobSink =
    std::function<void(const QString &kind, const QString &area, const QString &id,
                       std::function<bool(const QString &id, int group, const QString &batchid)> job)>;

struct CommandSinks
{
    CommandSink command;
    BatchJobSink batchJob;
};

} // namespace kita
