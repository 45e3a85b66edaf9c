#pragma once

#include <QList>
#include <QSet>
#include <QString>

namespace kita {

// A run whose files may only appear once its records are committed opens a scope: every
// file that xfileio or SafeFile completes while it is open is finished under its
// temporary name and waits here; place() puts them all under their names after the
// commit, and a scope that ends without place() removes them, so that a run that fails
// leaves no file behind. A failed create, write or close of a file inside the scope is
// noted, so that the run cannot report success with a file missing. Scopes nest: an
// inner scope that is placed hands its files on to the outer one. One thread.
class FilePlacementScope
{
public:
    FilePlacementScope();
    ~FilePlacementScope(); // removes the files that were not placed
    FilePlacementScope(const FilePlacementScope &) = delete;
    FilePlacementScope &operator=(const FilePlacementScope &) = delete;

    // The innermost open scope; nullptr outside of every scope.
    static FilePlacementScope *current();

    // A finished temporary file that is to go under path (replacing a file of that name
    // when replace is true).
    void defer(const QString &temp, const QString &path, bool replace = true);
    // A file of the run could not be created, written or closed.
    void noteFailure(const QString &what);
    bool failed() const { return m_failed; }
    QString failure() const { return m_failure; }
    // The final names waiting, in the order their files were finished.
    QStringList pending() const;
    struct Entry
    {
        QString temp, path;
        bool replace = true;
    };
    // The files waiting, in that order.
    QList<Entry> entries() const { return m_entries; }
    // Whether this process still needs the temporary file: an open scope waits for it, or
    // a writer of this process made it and has neither placed nor removed it yet.
    static bool isPending(const QString &temp);
    // Whose the temporaries of this scope's files are ("exp_<list>" for an export whose
    // list of files is "<list>"): the name of each says so, and a writer removes only its own.
    void setOwner(const QString &owner) { m_owner = owner; }
    QString owner() const { return m_owner; }
    // A fresh temporary name beside path, "<name>.~<owner>.<random>": the owner given,
    // else that of the innermost scope that has one, else "w" (a writer of no run).
    static QString temporaryName(const QString &path, const QString &owner = QString());
    // Whether name is a crash-safe writer's temporary; owner gets whose it is ("" for the
    // names of the older form "<name>.~<random>", which tell no owner).
    static bool isTemporary(const QString &name, QString *owner = nullptr);
    // Removes the temporaries in the folder that are kind's ("<kind>" or "<kind>_<run>")
    // and that neither this process still needs nor keep names (the temporaries of the
    // committed lists): what a run of that kind killed before its commit left. Never
    // another writer's. One of the older form is kind's only when its final name begins
    // with ownName (the writer's own names tell it). The caller holds what keeps other
    // runs of that kind out of the folder meanwhile.
    static void removeStrayTemporaries(const QString &folder, const QString &kind,
                                       const QSet<QString> &keep = {}, const QString &ownName = QString());
    // The crash-safe writers note the temporaries they make and when they are gone (on
    // any thread: the registry is the process's, not a scope's).
    static void noteTemporary(const QString &temp);
    static void noteTemporaryGone(const QString &temp);

    // Puts the waiting files under their names in their order (in an outer scope: hands
    // them on). A failed rename stops it: that file and the ones after it stay waiting
    // under their temporary names (for the end of the scope to remove, or for a run
    // whose list is committed to keep, see release) and failure() names the file. A
    // folder that could not be synced after a rename that worked is noted as that, and
    // the files after it are placed. True when every file stands and was synced.
    bool place();
    // The files still waiting, taken out of the scope: it no longer removes them.
    QList<Entry> release();
    // Removes every waiting file.
    void discard();

private:
    QList<Entry> m_entries;
    FilePlacementScope *m_outer = nullptr;
    bool m_failed = false;
    QString m_failure, m_owner;
};

} // namespace kita
