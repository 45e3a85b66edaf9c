/*
 * Maps a table name to one byte of a lock file and holds that byte through an operating-system
 * lock; nothing is written into the file. Acquiring first drops what the object held, then opens a
 * handle of its own and tries once. The handle and both flags are stored only after the lock is
 * granted, so releasing and destruction can go by the held flag alone.
 */
#include "data/tablelock_p.h"

#include <QFile>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace kita::detail {

namespace {

// FNV-1a over the lower-case name: the same offset in every process.
quint64 lockOffset(const QString &table)
{
    quint64 h = 14695981039346656037ull;
    for (const char c : table.toLower().toUtf8()) {
        h ^= quint8(c);
        h *= 1099511628211ull;
    }
    // The result lies between 1 and 2^30, which fits even a signed 32-bit offset. Names that
    // differ only in case share a byte, and so would two names whose hashes meet here.
    return 1 + (h % (1ull << 30));
}

} // namespace

TableLock::~TableLock()
{
    release();
}

bool TableLock::acquire(const QString &lockFile, const QString &table, bool exclusive)
{
    release();
    const quint64 offset = lockOffset(table);
#ifdef Q_OS_WIN
    HANDLE h = CreateFileW(reinterpret_cast<const wchar_t *>(lockFile.utf16()), GENERIC_READ | GENERIC_WRITE,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    OVERLAPPED ov = {};
    ov.Offset = DWORD(offset & 0xffffffffu);
    ov.OffsetHigh = DWORD(offset >> 32);
    const DWORD flags = LOCKFILE_FAIL_IMMEDIATELY | (exclusive ? LOCKFILE_EXCLUSIVE_LOCK : 0);
    if (!LockFileEx(h, flags, 0, 1, 0, &ov)) {
        // m_handle is not set yet, so release() would not close this one.
        CloseHandle(h);
        return false;
    }
    m_handle = reinterpret_cast<qintptr>(h);
#else
    const int fd = ::open(QFile::encodeName(lockFile).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0)
        return false;
    struct flock fl = {};
    fl.l_type = exclusive ? F_WRLCK : F_RDLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = off_t(offset);
    fl.l_len = 1;
#ifdef F_OFD_SETLK
    const int cmd = F_OFD_SETLK;
#else
    const int cmd = F_SETLK; // per process only where OFD locks are missing
#endif
    if (::fcntl(fd, cmd, &fl) != 0) {
        ::close(fd);
        return false;
    }
    m_handle = fd;
#endif
    m_held = true;
    m_exclusive = exclusive;
    return true;
}

void TableLock::release()
{
    if (!m_held)
        return;
#ifdef Q_OS_WIN
    CloseHandle(reinterpret_cast<HANDLE>(m_handle)); // closing the handle releases its locks
#else
    ::close(int(m_handle)); // closing the description releases its OFD locks
#endif
    m_handle = -1;
    m_held = false;
    m_exclusive = false;
}

} // namespace kita::detail
