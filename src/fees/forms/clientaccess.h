#pragma once

#include <QList>
#include <QString>

namespace kita {

class xselectform;

// The clients the user may open, as the program installs them (feesHooks); the active
// client alone where nothing says more.
QList<qint64> openableClients();

// Makes a row's client the active one, only when the user may open it; false when not
// (saying so when tell is set) or when it cannot be opened.
bool activateOpenableClient(qint64 client, bool tell);

// A list over all clients shows only the rows of the clients the user may open: its
// select gets "<alias>.mnr IN (...)" with the clients bound.
void restrictToOpenableClients(xselectform &f, const QString &alias);

} // namespace kita
