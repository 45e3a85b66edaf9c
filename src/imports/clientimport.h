#pragma once

#include "data/dataenv.h"
#include "io/ximport.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace kita {

// The data conversions of older sets, run after an import by the version that
// wrote the set, on the client imported into. The schema upkeep installs them; a
// missing one is skipped.
struct ClientImportConversions
{
    std::function<void(const DataEnv *)> updateLocalVersion4;
    std::function<void(const DataEnv *)> updateDataToVersion5;
    std::function<void(const DataEnv *)> updateDataToVersion6;
    std::function<void(const DataEnv *)> updateDataToVersion619;
};
ClientImportConversions &clientImportConversions();

// The names of the conversions a set of that version text ("7.5 - 5", "" for
// older sets) needs, in their order. With base data shared by all clients only the
// conversion of the bookings' school fields runs: the others rewrite fee data.
QStringList importconversions(const QString &cVersion, bool singleBaseData = false);

// The data ids of the base data that all clients share when the option
// "lsinglebasedata" is on: municipalities, schools, youth offices, fee types, fee
// amounts, fee schemes, fee templates, languages and meal types.
const QStringList &sharedbasedataids();

struct ClientImportResult
{
    bool ok = true;
    QString failedfile;  // the file whose table could not be written
    QString failedtable; // that table, in capitals
    QString error;
};

// How the records of the client's own tables are keyed: New gives every record a
// new key (an import beside existing data); Own keeps the set's keys (a restore
// into the emptied client). Shared system tables always take new keys.
enum class ClientImportKeys { New, Own };

// Fills the client of env (without one, the active client of the current session)
// with the XML backup set in cPath:
// parents before children, every record under a new key (see keys), every known
// reference rewritten through the key maps. The set is one run on the session's
// connection: a failed write stops it at once, names the file and leaves the client as it
// was. Inside a transaction the caller holds there, the run stands or falls with it.
// An empty cPath asks for the folder; cancelled, nothing is read.
ClientImportResult importxml(qint64 nMannr, const QString &cPath, const QString &cVersion,
                             ClientImportKeys keys = ClientImportKeys::New, const DataEnv *env = nullptr);

// The same import for an installation whose clients share their base data: the
// set's files of the shared tables are not read, and every reference to a shared
// row keeps the key it has in the set (the rows are the installation's own, under
// the same keys); only the client's own records are keyed and mapped as above.
ClientImportResult importsinglexml(qint64 nMannr, const QString &cPath, const QString &cVersion,
                                   ClientImportKeys keys = ClientImportKeys::New,
                                   const DataEnv *env = nullptr);

// The import of a restore: importsinglexml when the clients share their base data
// (option "lsinglebasedata"), else importxml.
ClientImportResult importxmlbackup(qint64 nMannr, const QString &cPath, const QString &cVersion,
                                   ClientImportKeys keys = ClientImportKeys::New,
                                   const DataEnv *env = nullptr);

// Reads the staff set of the staff export (adressen.xml, mitarb.xml, anstell.xml,
// termin.xml) into client nMannr of the current session: every record under a
// new key, the staff's addresses through one key map. An empty cPath asks for the
// folder; cancelled, nothing is read.
void importMABxml(qint64 nMannr, const QString &cPath);
// The staff set from the root folder into the active client.
void importxmlMAB();

// The rewritten data key of a task ("ki57" -> "ki3"); see the key maps. The
// numbers of the data ids in kept (the shared base data) stay as they are.
QString transformDSKey(const KeyMaps &maps, const QString &cKey, const QStringList &kept = {});
// The rewritten duty string (area through xm, group through gr).
QString transformDienstZeiten(const QString &cDienst, const KeyMap &oCoGr, const KeyMap &oCoMb);
// The run id with its fee scheme renumbered through bs.
QString transformLaufId(const QString &cLaufId, const KeyMap &oCoBs);
// The digest of a duty set: CRC-32 of the joined duty strings, as decimal digits.
QString dutyHash(const QStringList &duties);

} // namespace kita
