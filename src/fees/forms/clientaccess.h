#pragma once

#include <QList>

namespace kita {

// The clients the user may open, as the program installs them (feesHooks); the active
// client alone where nothing says more.
QList<qint64> openableClients();

// Makes a row's client the active one, only when the user may open it; false when not
// (saying so when tell is set) or when it cannot be opened.
bool activateOpenableClient(qint64 client, bool tell);

} // namespace kita
