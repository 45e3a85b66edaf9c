#pragma once

#include "util/value.h"

#include <QList>
#include <QString>
#include <functional>

namespace kita {

class xmandant;

// Takes a named command with its German description for the prompt and the configured
// entries, which run it with the literal arguments of the call.
using AdminCommandSink = std::function<void(
    const QString &name, std::function<bool(const QList<Value> &args)> run, const QString &description)>;

// Registers the administrator's tools as commands: the directory and debtor-number
// imports, the checks and comparisons, the upkeep repairs and resets, the cutting and
// shifting of dates, the conversions and the upkeep over many clients (those scan the
// clients of man); and the report actions of the day plans and the full child data.
void installAdminCommands(const AdminCommandSink &add, xmandant &man);

} // namespace kita
