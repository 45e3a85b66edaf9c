#pragma once

#include "util/value.h"

#include <QList>
#include <QString>
#include <functional>

namespace kita {

// Takes a named command with its German description for the import bars and the prompt,
// which run it with the literal arguments of the call.
using FeeCommandSink = std::function<void(
    const QString &name, std::function<bool(const QList<Value> &args)> run, const QString &description)>;

// Registers the fee module's commands: the import of changed bank accounts and of a
// facility's fee types from another program's configuration file.
void installFeeCommands(const FeeCommandSink &add);

} // namespace kita
