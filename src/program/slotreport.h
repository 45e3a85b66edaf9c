#pragma once

#include "util/hookregistry.h"

#include <QByteArray>
#include <QList>

namespace kita {

// The slots as lines "module.name installed" or "module.name empty", for the test
// that starts the program and checks what it installs.
QByteArray slotReport(const QList<HookSlot> &list);

} // namespace kita
