#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace kita {

class Connection;
class xlogfile;

// Who may start a run: whoever reached it, or the administrator only.
enum class BatchRight : int { None, Admin };

// The colours of a protocol line, as the protocol page shows them.
enum class LineColour : int { Green = 1, Grey = 2, Red = 3, Brown = 6 };

// What a run does before its first write and how it ends.
struct BatchRunSetup
{
    // The protocol's heading and the change-log entry's text.
    QString title;
    // The protocol folder's name and the change-log type; empty: a protocol without a
    // folder of its own and no change-log entry.
    QString logType;
    // A client table whose connection takes the changes (the server's in server mode).
    QString table;
    // The connection that takes the changes instead, handed by a caller that has it open
    // (a client's copy being filled, the session of a client that is not the active one):
    // table is then not read, and the frame neither opens nor closes it. A transaction
    // the caller holds on it stays the caller's: the run's transaction stands inside it as
    // a savepoint, so that what the run commits is stored only with the caller's commit,
    // and the run's rollback undoes the run's writes alone. The change-log entry of
    // logType goes to the change log's own connection, so a run on a handed connection
    // gives a type only when that is the change log's.
    Connection *connection = nullptr;
    BatchRight right = BatchRight::None;
    // Asked with "Nein" as the default before anything is done; empty: none.
    QString question;
    // A backup set of the client is written before the changes.
    bool backup = false;
    // Application locks held while the run writes, taken in this order.
    QStringList locks;
    // Why the run cannot start when the lock of key is held; the run's error adds the
    // workstation holding it and since when. Without it a general sentence.
    std::function<QString(const QString &key)> lockRefused;
    // A protocol page is opened at the start.
    bool protocol = false;
    // Failures are told in a message box; else they are only left in error().
    bool tell = false;
};

// The frame of a run that writes many records; what it guarantees is in src/io/README.md.
class BatchRun
{
public:
    explicit BatchRun(BatchRunSetup setup);
    ~BatchRun();
    BatchRun(const BatchRun &) = delete;
    BatchRun &operator=(const BatchRun &) = delete;

    // The right, the question, the backup, the locks, the transaction and the protocol;
    // false when one of them fails (error() says why; empty on "Nein").
    bool start();
    Connection &connection() { return *m_c; }
    // The protocol page (only with setup.protocol, after start()).
    xlogfile &log() { return *m_log; }
    bool hasLog() const { return m_log != nullptr; }
    // A coloured line of the protocol; markup, as the protocol takes it.
    void line(const QString &text, LineColour colour);
    // One unit of the run (a record, a child): its writes stand together, and when body
    // returns false only they are undone and the run goes on.
    bool unit(const std::function<bool()> &body);
    // Writes the change-log entry with the summary (when the run has a type and the
    // summary is not empty) and commits; false, with everything undone and the reason in
    // error() (never told), when that fails.
    bool commit(const QString &summary = QString());
    // Undoes whatever the run wrote; the locks are freed.
    void rollback();
    // Ends the protocol page and shows it unless view is false or the run is silent.
    void closeProtocol(bool view);

    const QString &error() const { return m_error; }
    bool isOpen() const { return m_open; }
    // The backup set written before the changes.
    QString backupFile() const { return m_backup; }
    QString protocolFile() const;

private:
    bool refuse(const QString &why);
    bool takeLocks();
    void freeLocks();
    void holdPageCache();
    void giveBackPageCache();

    BatchRunSetup m_setup;
    QString m_error, m_backup;
    QStringList m_taken;
    Connection *m_c = nullptr;
    std::unique_ptr<xlogfile> m_log;
    bool m_open = false;
    // The connection's page cache before the run, given back at its end (0: not changed).
    qint64 m_pageCache = 0;
};

} // namespace kita
