#pragma once

#include <QList>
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
    // Removes the crash-safe writers' temporaries ("<name>.~<random>") in the folder that
    // this process does not need: what a run killed before it placed its files left.
    // The caller holds what keeps other runs writing there out meanwhile.
    static void removeStrayTemporaries(const QString &folder);
    // The crash-safe writers note the temporaries they make and when they are gone (on
    // any thread: the registry is the process's, not a scope's).
    static void noteTemporary(const QString &temp);
    static void noteTemporaryGone(const QString &temp);

    // Puts every waiting file under its name (in an outer scope: hands them on). False
    // when a rename fails; the files not placed are then removed and failure() names it.
    bool place();
    // Removes every waiting file.
    void discard();

private:
    QList<Entry> m_entries;
    FilePlacementScope *m_outer = nullptr;
    bool m_failed = false;
    QString m_failure;
};

} // namespace kita
