#pragma once

#include "util/value.h"

#include <QString>

namespace kita {

struct DataEnv;

// Key allocation through named counters: the key table IDS of the active client
// (main.ids of the session) and the system-wide SYSIDS (sys.sysids). Counter names
// are used trimmed and in upper case. Every read-modify-write runs inside one
// immediate transaction, so two workstations (processes) never receive the same
// key of one counter; the wait for another's lock is bounded by the connection's
// busy timeout. Nothing is shown by these procedures. With env, each works on
// that client's key table (its session, or its rows of the server's IDS) instead
// of the current client's.

// The counter's next key, unchanged; 1 when the counter does not exist; 0 when
// the key table cannot be opened.
qint64 GetID(const QString &name, const DataEnv *env = nullptr);
// Sets the next key (a number or a text of digits) and empties the returned-ids
// list; creates a missing counter.
void SetID(const QString &name, const Value &value, const DataEnv *env = nullptr);
// The next key: the oldest returned key first, else the counter's next key; 0
// when no key could be allocated.
qint64 NewIntID(const QString &name, const DataEnv *env = nullptr);
// NewIntID padded on the left with "0" to width (a longer key is never cut).
QString NewID(const QString &name, int width = 6, const DataEnv *env = nullptr);
// Appends a key to the returned-ids list; false for an empty key, a missing
// counter, a key already waiting in the list, or a list that would exceed its
// 254 characters.
bool RestoreID(const QString &name, const Value &key, const DataEnv *env = nullptr);
bool OpenIDDatei();  // true when the client's key table is available
void CloseIDDatei(); // nothing to release on SQLite; kept for the callers
// Sets the counter to the largest key of the client table plus 1 when it differs;
// true when it was right. With showMsg the correction is reported.
bool ValidateID(const QString &table, const QString &keyField, const QString &counter, bool showMsg,
                const DataEnv *env = nullptr);

// In server mode the counters live in the server database: IDS holds one row per
// counter and client (column mnr), SYSIDS one per counter; each step locks its row
// for its transaction, so workstations never receive the same key.
// One key of a server counter on the given connection (the client's counter for
// mnr, or the installation's when system is set); 0 when none could be had.
class Connection;
qint64 newServerIntId(Connection &c, const QString &name, bool system, qint64 mnr);

// Reserves count consecutive keys of the counter in one step and returns the
// first of them (0 when none could be had). The block starts at the counter's
// next key or, where table and keyField are given and the table already holds a
// larger key, right above the largest; returned keys are never part of a block,
// and those the table holds again are dropped from the returned-ids list, so
// that no key the table holds is handed out. With count 0 only the counter is
// brought in line with the table (the next key is returned).
qint64 NewIntIDBlock(const QString &name, qint64 count, const QString &table = QString(),
                     const QString &keyField = QString(), const DataEnv *env = nullptr);
qint64 NewIntSysIDBlock(const QString &name, qint64 count, const QString &table = QString(),
                        const QString &keyField = QString(), const DataEnv *env = nullptr);

qint64 GetSysID(const QString &name, const DataEnv *env = nullptr);
void SetSysID(const QString &name, const Value &value, const DataEnv *env = nullptr);
qint64 NewIntSysID(const QString &name, const DataEnv *env = nullptr);
QString NewSysID(const QString &name, int width = 6, const DataEnv *env = nullptr);
bool OpenSysIDDatei();
void CloseSysIDDatei();

} // namespace kita
