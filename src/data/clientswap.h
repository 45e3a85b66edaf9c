#pragma once

#include "data/connection.h"

#include <QString>

namespace kita::clientswap {

// A client's database is replaced (by a restore) through a copy in the folder
// kFolder of the client's folder. The copy is filled in one transaction together
// with the client's rows of the shared system tables, and that very commit writes
// kMark into the copy's header (PRAGMA user_version): a marked copy is complete.
// It takes the database's place by one rename over it, and the mark is cleared
// afterwards. Wherever the replacement breaks off, complete() finds one of three
// states and settles it:
//  - a copy without the mark: nothing was committed, the copy is removed;
//  - a marked copy: it is renamed over the database;
//  - a marked database: its mark is cleared.
// Before any of that, the system database is settled while the commit's super-journal
// still lies in the copy's folder, so its journal is played back, not dropped.
constexpr const char *kFolder = "restore.tmp";
constexpr int kMark = 0x52535452;

// The folder of the copy ("<client folder>/restore.tmp").
QString copyFolder(const QString &clientFolder);
// Marks the connection's client database; inside the transaction that fills it.
bool mark(Connection &c);
// Whether a copy waits in the client's folder.
bool pending(const QString &clientFolder);
// Settles the client's folder as described above; false (with error) when the
// copy cannot take the database's place. Only while the client is held exclusively.
bool complete(const QString &clientFolder, QString *error);
// Removes the copy without using it, once the other databases of a commit that was cut
// off are settled; false (with error) when they or the folder cannot be.
bool discard(const QString &clientFolder, QString *error);
// Clears the mark of a replaced database on its open connection.
bool clearMark(Connection &c);

} // namespace kita::clientswap
