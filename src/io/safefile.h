#pragma once

#include <QFile>
#include <QString>

namespace kita {

// A file for an outside reader (a bank, a portal, a backup set) that appears under its
// name only once it is complete: it is written under a temporary name in the same
// folder, every write is checked, the data are synced to the disk, and a rename puts it
// in place. Whatever fails on the way leaves nothing under the final name and removes
// the temporary file. A run that may only place its files once its records are
// committed finishes the file first (finish, keep) and places it later (place).
class SafeFile
{
public:
    explicit SafeFile(const QString &path = QString());
    ~SafeFile(); // removes the temporary file unless committed or kept
    SafeFile(const SafeFile &) = delete;
    SafeFile &operator=(const SafeFile &) = delete;

    void setFileName(const QString &path);
    QString fileName() const { return m_path; }
    // A temporary name of the caller's own (say one that tells which run made it);
    // by default "<name>.~<owner>.<random>" beside the final name (see
    // FilePlacementScope::temporaryName).
    void setTemporaryName(const QString &temp)
    {
        m_temp = temp;
        m_ownTemp = false;
    }
    QString temporaryName() const { return m_temp; }
    // A file that is only a step on the way (zipped at once, then removed) need not be
    // synced to the disk.
    void setSynced(bool synced) { m_synced = synced; }

    // Creates the temporary file; false when it cannot be created.
    bool open();
    bool isOpen() const { return m_file.isOpen(); }
    // False once any write failed: the file can then no longer be committed.
    bool write(const char *data, qint64 size);
    bool write(const QByteArray &bytes) { return write(bytes.constData(), bytes.size()); }
    // Flushes, syncs and closes the temporary file, which stays under its temporary
    // name; false (and the temporary file removed) on any failure.
    bool finish();
    // Finishes the file and puts it under its name: replace takes the place of a file
    // already there in one step, else an existing file makes the commit fail. Inside a
    // FilePlacementScope the finished file waits for the scope's place() instead.
    bool commit(bool replace = true);
    // The finished temporary file outlives this object (placed later with place).
    void keep() { m_keep = true; }
    // Closes and removes the temporary file.
    void discard();
    bool failed() const { return m_failed; }
    // What went wrong, in German; "" while nothing did.
    QString errorString() const { return m_error; }

    // Puts a finished temporary file under its name by a rename (replace as in commit)
    // and syncs the folder's entries; false when the rename fails (the temporary file
    // then stays where it is). Inside a FilePlacementScope it waits for the scope.
    static bool place(const QString &temp, const QString &path, bool replace = true, bool synced = true);
    // The same at once, whatever scope is open: for the files of a run committed earlier.
    static bool placeNow(const QString &temp, const QString &path, bool replace = true, bool synced = true);
    // As placeNow, telling a failed rename from a folder that could not be synced after
    // the rename worked (the file then stands under its name).
    enum class Placed { Yes, NotRenamed, NotSynced };
    static Placed placeChecked(const QString &temp, const QString &path, bool replace = true,
                               bool synced = true);

    // For the tests of full disks and broken media: the next file opened accepts only
    // the first afterBytes bytes, then every write fails, as on a full disk. Once.
    static void injectWriteFailure(qint64 afterBytes);

private:
    bool fail(const QString &what);

    QString m_path, m_temp;
    QFile m_file;
    bool m_synced = true, m_keep = false, m_failed = false, m_finished = false, m_committed = false;
    bool m_ownTemp = false; // the temporary name was made here
    bool m_created = false; // the temporary file is this writer's own
    qint64 m_limit = -1;    // bytes accepted before an injected failure
    qint64 m_written = 0;
    QString m_error;
};

} // namespace kita
