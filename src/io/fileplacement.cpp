#include "io/fileplacement.h"

#include "io/safefile.h"
#include "util/crashpoint.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <mutex>

namespace kita {

namespace {

FilePlacementScope *&innermost()
{
    static FilePlacementScope *scope = nullptr;
    return scope;
}

// The temporaries of the whole process: writers on other threads (the backup's
// readers) note theirs while the main thread notes and looks up its own.
std::mutex &temporariesMutex()
{
    static std::mutex m;
    return m;
}

QSet<QString> &temporaries()
{
    static QSet<QString> made;
    return made;
}

} // namespace

FilePlacementScope::FilePlacementScope() : m_outer(innermost())
{
    innermost() = this;
}

FilePlacementScope::~FilePlacementScope()
{
    discard();
    // Scopes end in the order they were opened; should one outlive an inner one by
    // mistake, the chain still leads to a scope that is alive.
    if (innermost() == this)
        innermost() = m_outer;
}

FilePlacementScope *FilePlacementScope::current()
{
    return innermost();
}

void FilePlacementScope::defer(const QString &temp, const QString &path, bool replace)
{
    // A second file under the same name within one run replaces the first one's turn.
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        if (m_entries.at(i).path == path) {
            QFile::remove(m_entries.at(i).temp);
            noteTemporaryGone(m_entries.at(i).temp);
            m_entries.removeAt(i);
            break;
        }
    }
    m_entries.append({temp, path, replace});
}

void FilePlacementScope::noteFailure(const QString &what)
{
    if (!m_failed)
        m_failure = what;
    m_failed = true;
}

QStringList FilePlacementScope::pending() const
{
    QStringList names;
    for (const Entry &e : m_entries)
        names << e.path;
    return names;
}

void FilePlacementScope::noteTemporary(const QString &temp)
{
    const QString path = QDir::cleanPath(temp);
    std::lock_guard<std::mutex> lock(temporariesMutex());
    temporaries().insert(path);
}

void FilePlacementScope::noteTemporaryGone(const QString &temp)
{
    const QString path = QDir::cleanPath(temp);
    std::lock_guard<std::mutex> lock(temporariesMutex());
    temporaries().remove(path);
}

void FilePlacementScope::removeStrayTemporaries(const QString &folder)
{
    if (folder.trimmed().isEmpty())
        return;
    static const QRegularExpression temporary(QStringLiteral("\\.~[0-9a-z]+$"));
    const QDir dir(folder);
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden)) {
        const QString path = dir.filePath(name);
        if (temporary.match(name).hasMatch() && !isPending(path))
            QFile::remove(path);
    }
}

bool FilePlacementScope::isPending(const QString &temp)
{
    {
        const QString path = QDir::cleanPath(temp);
        std::lock_guard<std::mutex> lock(temporariesMutex());
        if (temporaries().contains(path))
            return true;
    }
    for (const FilePlacementScope *s = innermost(); s; s = s->m_outer)
        for (const Entry &e : s->m_entries)
            if (QDir::cleanPath(e.temp) == QDir::cleanPath(temp))
                return true;
    return false;
}

bool FilePlacementScope::place()
{
    if (m_outer) {
        for (const Entry &e : std::as_const(m_entries))
            m_outer->defer(e.temp, e.path, e.replace);
        m_entries.clear();
        if (m_failed)
            m_outer->noteFailure(m_failure);
        return true;
    }
    // The renames themselves happen outside of every scope.
    FilePlacementScope *const open = innermost();
    innermost() = nullptr;
    bool ok = true;
    while (ok && !m_entries.isEmpty()) {
        const Entry e = m_entries.takeFirst();
        const bool placed = SafeFile::place(e.temp, e.path, e.replace);
        noteTemporaryGone(e.temp);
        if (!placed) {
            QFile::remove(e.temp);
            noteFailure(QStringLiteral("Datei ") + QDir::toNativeSeparators(e.path) +
                        QStringLiteral("\rkonnte nicht angelegt werden!"));
            ok = false;
        }
        crashpointcounted("file-renamed");
    }
    innermost() = open;
    if (!ok)
        discard();
    return ok;
}

void FilePlacementScope::discard()
{
    for (const Entry &e : std::as_const(m_entries)) {
        QFile::remove(e.temp);
        noteTemporaryGone(e.temp);
    }
    m_entries.clear();
}

} // namespace kita
