#pragma once

#include "io/batchrun.h"

#include <QString>
#include <memory>

namespace kita {

class Connection;
class xlogfile;

// The frame of every run that removes or rewrites a client's data: only an
// administrator may start it, the user confirms a question that names what will go,
// a backup set of the client is written first, the changes go in one transaction, an
// HTML protocol lists them, and the change log keeps an entry. A run that fails or is
// dropped before finish() leaves the client's data as before.
class GuardedRun
{
public:
    // title: the protocol's heading and the change-log entry's text; logType: the
    // protocol folder's name and the change-log type; table: a client table whose
    // connection takes the changes (the server's in server mode).
    GuardedRun(const QString &title, const QString &logType, const QString &table);

    // The right, the question, the backup, the transaction and the protocol; false
    // (having said why, or on "Nein") when one of them fails.
    bool start(const QString &question);
    Connection &connection() { return m_run->connection(); }
    xlogfile &log() { return m_run->log(); }
    // Commits, writes the change-log entry with the summary, ends and shows the protocol.
    bool finish(const QString &summary);
    // Rolls back, writes the reason into the protocol and shows it; always false.
    bool fail(const QString &reason);
    // The backup set written before the changes.
    QString backupFile() const { return m_run ? m_run->backupFile() : QString(); }
    QString protocolFile() const { return m_run ? m_run->protocolFile() : QString(); }

private:
    QString m_title, m_type, m_table;
    std::unique_ptr<BatchRun> m_run;
};

// Where the sets written before a run go, and the run's backup of the active client
// (ioHooks().batchBackup); installAdmin puts it in.
void installRunBackup();

} // namespace kita
