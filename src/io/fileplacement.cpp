#include "io/fileplacement.h"

#include "io/safefile.h"
#include "util/crashpoint.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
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

QString FilePlacementScope::temporaryName(const QString &path, const QString &owner)
{
    QString who = owner;
    for (const FilePlacementScope *s = innermost(); who.isEmpty() && s; s = s->m_outer)
        who = s->m_owner;
    if (who.isEmpty())
        who = QStringLiteral("w");
    return path + QStringLiteral(".~") + who + u'.' +
           QString::number(QRandomGenerator::global()->generate(), 36);
}

bool FilePlacementScope::isTemporary(const QString &name, QString *owner)
{
    static const QRegularExpression named(QStringLiteral("\\.~([0-9a-z_]+)\\.[0-9a-z]+$"));
    static const QRegularExpression older(QStringLiteral("\\.~[0-9a-z]+$"));
    const QRegularExpressionMatch m = named.match(name);
    if (m.hasMatch()) {
        if (owner)
            *owner = m.captured(1);
        return true;
    }
    if (!older.match(name).hasMatch())
        return false;
    if (owner)
        owner->clear();
    return true;
}

void FilePlacementScope::removeStrayTemporaries(const QString &folder, const QString &kind,
                                                const QSet<QString> &keep, const QString &ownName)
{
    if (folder.trimmed().isEmpty() || kind.isEmpty())
        return;
    QSet<QString> kept;
    for (const QString &k : keep)
        kept.insert(QDir::cleanPath(k));
    const QDir dir(folder);
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden)) {
        QString owner;
        if (!isTemporary(name, &owner))
            continue;
        const bool mine = owner.isEmpty() ? !ownName.isEmpty() && name.startsWith(ownName)
                                          : owner == kind || owner.startsWith(kind + u'_');
        const QString path = QDir::cleanPath(dir.filePath(name));
        if (mine && !kept.contains(path) && !isPending(path))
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
    while (!m_entries.isEmpty()) {
        const Entry e = m_entries.first();
        const SafeFile::Placed placed = SafeFile::placeChecked(e.temp, e.path, e.replace);
        if (placed == SafeFile::Placed::NotRenamed) {
            // The rest waits under its temporary names: nothing of a committed run is lost.
            noteFailure(QStringLiteral("Datei ") + QDir::toNativeSeparators(e.path) +
                        QStringLiteral("\rkonnte nicht angelegt werden!"));
            ok = false;
            break;
        }
        m_entries.removeFirst();
        noteTemporaryGone(e.temp);
        if (placed == SafeFile::Placed::NotSynced) {
            noteFailure(QStringLiteral("Datei ") + QDir::toNativeSeparators(e.path) +
                        QStringLiteral("\rwurde angelegt, das Verzeichnis konnte aber nicht auf den "
                                       "Datenträger geschrieben werden!"));
            ok = false;
        }
        crashpointcounted("file-renamed");
    }
    innermost() = open;
    return ok;
}

QList<FilePlacementScope::Entry> FilePlacementScope::release()
{
    QList<Entry> out;
    out.swap(m_entries);
    return out;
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
