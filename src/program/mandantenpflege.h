#pragma once

#include "data/dataenv.h"

#include <QDate>
#include <QStringList>
#include <functional>

namespace kita {

class ClientDirectory;
class xapplication;

// The daily upkeep of one client, through the client's own data environment: the
// children's active flags follow their admission and leaving dates as of today, and
// actual-state analyses that no model refers to are removed.

// Children admitted by today (and not yet left) become active; children whose leaving
// date has come become inactive. Others keep their flag. False when the client's
// database cannot be reached.
bool updateAktiveKinder(const DataEnv &env, const QDate &today);
// Removes every analysis of kind "I" that no analysis names in `istnr`, with its
// staff, children, fee and result rows. lMsg ends with the number removed. Returns
// that number.
int removeUnreferencedIstAnalysen(bool lMsg, const DataEnv &env);

// The upkeep of every client of the group (0: all clients) in turn: the automatic
// backup into folder when backup is set, then the per-client step. A client that
// cannot be opened does not stop the others. Returns the number of clients served;
// failed gets the facility names of the clients that could not be opened or backed up.
int aktualisieremandanten(ClientDirectory &dir, int group, bool backup, const QString &folder,
                          const std::function<void(const DataEnv &)> &perclient,
                          QStringList *failed = nullptr);

} // namespace kita
