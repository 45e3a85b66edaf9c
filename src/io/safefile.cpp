#include "io/safefile.h"

#include "io/fileplacement.h"
#include "util/crashpoint.h"
#include "util/paths.h"

#include <QDir>
#include <QFileInfo>
#include <atomic>

namespace kita {

namespace {

std::atomic<qint64> g_injected{-1};

} // namespace

SafeFile::SafeFile(const QString &path) : m_path(path) {}

SafeFile::~SafeFile()
{
    if (!m_committed && !(m_keep && m_finished))
        discard();
}

void SafeFile::setFileName(const QString &path)
{
    m_path = path;
}

bool SafeFile::fail(const QString &what)
{
    if (!m_failed)
        m_error = QStringLiteral("Datei ") + QDir::toNativeSeparators(m_path) + u'\r' + what;
    m_failed = true;
    if (FilePlacementScope *scope = FilePlacementScope::current())
        scope->noteFailure(m_error);
    return false;
}

bool SafeFile::open()
{
    discard();
    m_failed = m_finished = m_committed = false;
    m_error.clear();
    m_written = 0;
    if (m_path.trimmed().isEmpty())
        return fail(QStringLiteral("Kein Dateiname angegeben!"));
    bool ok = false;
    if (!m_temp.isEmpty() && !m_ownTemp) {
        m_file.setFileName(m_temp);
        ok = m_file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    } else {
        // Beside the final name, so that placing it is a rename within one folder.
        for (int attempt = 0; attempt < 20 && !ok; ++attempt) {
            m_temp = FilePlacementScope::temporaryName(m_path);
            m_ownTemp = true;
            m_file.setFileName(m_temp);
            ok = m_file.open(QIODevice::WriteOnly | QIODevice::NewOnly);
            if (!ok && !QFileInfo::exists(m_temp))
                break;
        }
    }
    if (!ok)
        return fail(QStringLiteral("konnte nicht angelegt werden!"));
    m_created = true;
    FilePlacementScope::noteTemporary(m_temp);
    m_limit = g_injected.exchange(-1);
    return true;
}

bool SafeFile::write(const char *data, qint64 size)
{
    if (m_failed || !m_file.isOpen())
        return fail(QStringLiteral("konnte nicht geschrieben werden!"));
    if (size <= 0)
        return true;
    crashpointcounted("file-write");
    qint64 take = size;
    if (m_limit >= 0)
        take = std::min(size, std::max<qint64>(0, m_limit - m_written));
    const qint64 n = take > 0 ? m_file.write(data, take) : 0;
    if (n > 0)
        m_written += n;
    if (n != size)
        return fail(QStringLiteral("konnte nicht geschrieben werden!"));
    return true;
}

bool SafeFile::finish()
{
    if (m_finished)
        return true;
    if (!m_file.isOpen()) {
        discard();
        return fail(QStringLiteral("konnte nicht geschrieben werden!"));
    }
    bool ok = !m_failed && m_file.flush();
    if (ok && m_synced && !syncToDisk(m_file))
        ok = false;
    m_file.close();
    if (m_file.error() != QFileDevice::NoError)
        ok = false;
    if (!ok) {
        discard();
        return fail(QStringLiteral("konnte nicht geschrieben werden!"));
    }
    m_finished = true;
    return true;
}

bool SafeFile::commit(bool replace)
{
    if (!finish())
        return false;
    if (FilePlacementScope *scope = FilePlacementScope::current()) {
        // The run that writes it places it after its commit; until then it is the scope's.
        scope->defer(m_temp, m_path, replace);
        m_committed = true;
        return true;
    }
    const Placed placed = placeChecked(m_temp, m_path, replace, m_synced);
    if (placed == Placed::NotRenamed) {
        discard();
        return fail(QStringLiteral("konnte nicht angelegt werden!"));
    }
    m_committed = true;
    // The file stands under its name; only its folder's entry may not be on the disk yet.
    if (placed == Placed::NotSynced)
        return fail(QStringLiteral("wurde angelegt, das Verzeichnis konnte aber nicht auf den Datenträger "
                                   "geschrieben werden!"));
    return true;
}

void SafeFile::discard()
{
    if (m_file.isOpen())
        m_file.close();
    // Only a file this writer made: never one that merely bears the name.
    if (m_created && !m_committed) {
        QFile::remove(m_temp);
        FilePlacementScope::noteTemporaryGone(m_temp);
    }
    m_created = m_finished = false;
}

bool SafeFile::place(const QString &temp, const QString &path, bool replace, bool synced)
{
    if (FilePlacementScope *scope = FilePlacementScope::current()) {
        scope->defer(temp, path, replace);
        return true;
    }
    return placeNow(temp, path, replace, synced);
}

bool SafeFile::placeNow(const QString &temp, const QString &path, bool replace, bool synced)
{
    return placeChecked(temp, path, replace, synced) == Placed::Yes;
}

SafeFile::Placed SafeFile::placeChecked(const QString &temp, const QString &path, bool replace, bool synced)
{
    // Without replace the rename itself refuses an existing name, so a file that
    // appeared meanwhile is never overwritten.
    const bool ok = replace ? moveFile(temp, path) : QFile::rename(temp, path);
    if (!ok)
        return Placed::NotRenamed;
    FilePlacementScope::noteTemporaryGone(temp);
    // A rename the folder has not taken to the disk may be lost with a power cut: the
    // file is then not to be reported as placed.
    if (synced && !syncToDisk(QFileInfo(path).absolutePath(), true))
        return Placed::NotSynced;
    return Placed::Yes;
}

void SafeFile::injectWriteFailure(qint64 afterBytes)
{
    g_injected = afterBytes;
}

} // namespace kita
