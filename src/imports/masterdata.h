#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace kita {

// The master data a facility hands to another client, on this or another
// installation, as a folder of XML files in the layout of the backup set.
struct MasterDataKind
{
    QString code;    // "tr", "az", "ba" ...
    QString caption; // "Trägerdaten" ...
    QString file;    // the file that tells the import the kind is there
};

// The kinds in the order of the lists; duty types only when the duty roster is on
// (the import offers them whenever their file is there).
QList<MasterDataKind> masterDataKinds(bool dutyRoster);

// Writes the kinds of the active client into the folder; a kind without records
// writes no file (one of that name stays as it is). False when a file could not be
// written (after its message); the others are still written.
bool exportMasterData(const QString &folder, const QStringList &codes);

// What an import brought in: entries added, and entries the client had already
// (matched in the reconciliation or of the same name) or that were left out.
struct MasterDataResult
{
    int added = 0;
    int kept = 0;
    int failed = 0;
    QString firstError;
};

// Reads the kinds from the folder into the active client: carrier data overwrite the
// client's carrier columns; doctors, external fee payers, fee types, fee schemes,
// municipalities, schools and youth offices go through the reconciliation dialog, so
// that an entry the client has is used instead of a second copy; the other kinds are
// added unless the client has an entry of that name. Fee types and schemes are linked
// through key maps. One run: a process that ends half way leaves the client as it was;
// an entry that cannot be written is counted in failed and passed over.
MasterDataResult importMasterData(const QString &folder, const QStringList &codes);

} // namespace kita
