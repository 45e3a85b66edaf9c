#pragma once

#include "util/value.h"

#include <QList>
#include <QString>
#include <functional>

namespace kita {

// Takes a named command with its German description for the import bars, the menu and
// the prompt, which run it with the literal arguments of the call.
using PortalCommandSink = std::function<void(
    const QString &name, std::function<bool(const QList<Value> &args)> run, const QString &description)>;

// Registers the import of a placement portal's XML file and, in the windowed program,
// the active portal's exchange that the portal menu and the toolbar start.
void installPortalCommands(const PortalCommandSink &add, bool windowed);

} // namespace kita
