/*
 * Marks a client folder as in use through a lock on the first byte of a file inside it. Holders in
 * shared mode can coexist, while an exclusive one shuts out all others. take() opens the file and
 * locks it, change() switches the mode, and release() closes the file, which ends the lock. The
 * lock belongs to the open file, not to its content or existence, so a file left behind blocks
 * nobody.
 */
#include "data/clienthold.h"

#include <QDir>
#include <QFile>

#ifdef _WIN32
#include <windows.h>
#else
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace kita {

namespace {

QString busyText(ClientHold::Mode wanted)
{
    // A shared request can fail only against an exclusive holder, an exclusive one against any
    // holder, hence the two texts.
    return wanted == ClientHold::Mode::Exclusive
               ? QStringLiteral(
                     "Der Mandant wird an einem anderen Arbeitsplatz oder in einem anderen Programmfenster "
                     "verwendet.\rSchließen Sie ihn dort und wiederholen Sie den Vorgang.")
               : QStringLiteral("Der Mandant wird gerade wiederhergestellt oder umgebaut.\r"
                                "Bitte versuchen Sie es in einigen Minuten erneut.");
}

} // namespace

ClientHold::ClientHold() = default;

ClientHold::~ClientHold()
{
    release();
}

bool ClientHold::take(const QString &folder, Mode mode)
{
    // Drops a former hold and empties m_folder, which the Windows lock() reads as "no old lock to
    // give up".
    release();
    m_error.clear();
    const QString file =
        QDir::cleanPath(QDir::fromNativeSeparators(folder)) + u'/' + QString::fromLatin1(kFile);
#ifdef _WIN32
    // All sharing is allowed so that other holders can open the file too; the byte lock alone
    // decides who gets in.
    m_handle =
        CreateFileW(reinterpret_cast<const wchar_t *>(QDir::toNativeSeparators(file).utf16()),
                    GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
#else
    // Opened for reading and writing because fcntl wants read access for a shared lock and write
    // access for an exclusive one.
    m_handle = ::open(QFile::encodeName(file).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
#endif
    if (m_handle == kNone) {
        m_error = QStringLiteral("Die Sperrdatei '%1' kann nicht angelegt werden.")
                      .arg(QDir::toNativeSeparators(file));
        return false;
    }
    if (!lock(mode)) {
        unlock();
        return false;
    }
    m_folder = folder;
    m_mode = mode;
    return true;
}

bool ClientHold::change(Mode mode)
{
    m_error.clear();
    if (!held())
        return false;
    if (mode == m_mode)
        return true;
    if (!lock(mode))
        return false;
    // Set after lock() succeeded, since on Windows lock() needs the former mode to ask for it
    // again.
    m_mode = mode;
    return true;
}

void ClientHold::release()
{
    unlock();
    m_folder.clear();
}

#ifdef _WIN32

bool ClientHold::lock(Mode mode)
{
    // Windows converts no lock in place: the old one goes, the new one is asked
    // for, and when it cannot be had the old one is taken again.
    OVERLAPPED ov = {};
    if (held() && m_folder.size())
        UnlockFileEx(m_handle, 0, 1, 0, &ov);
    auto ask = [this](Mode m) {
        OVERLAPPED o = {};
        // Without LOCKFILE_FAIL_IMMEDIATELY the call would wait for the other holder instead of
        // reporting it.
        const DWORD flags = LOCKFILE_FAIL_IMMEDIATELY | (m == Mode::Exclusive ? LOCKFILE_EXCLUSIVE_LOCK : 0);
        return LockFileEx(m_handle, flags, 0, 1, 0, &o) != 0;
    };
    if (ask(mode))
        return true;
    m_error = busyText(mode);
    if (m_folder.size())
        ask(m_mode);
    return false;
}

void ClientHold::unlock()
{
    if (m_handle == kNone)
        return;
    CloseHandle(m_handle); // ends its locks
    m_handle = kNone;
}

#else

bool ClientHold::lock(Mode mode)
{
    // Zeroing matters beyond the fields set below: F_OFD_SETLK requires l_pid to be 0.
    struct flock fl = {};
    fl.l_type = mode == Mode::Exclusive ? F_WRLCK : F_RDLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = 0;
    fl.l_len = 1;
#ifdef F_OFD_SETLK
    // A lock of the open file: it conflicts within the program too, and closing
    // another descriptor of the file does not drop it. A change of mode is one step.
    const int cmd = F_OFD_SETLK;
#else
    const int cmd = F_SETLK;
#endif
    if (::fcntl(m_handle, cmd, &fl) == 0)
        return true;
    // POSIX allows either code for a lock held elsewhere; other codes are reported with the
    // system's text.
    m_error = errno == EAGAIN || errno == EACCES
                  ? busyText(mode)
                  : QStringLiteral("Der Mandant kann nicht gesperrt werden: %1")
                        .arg(QString::fromLocal8Bit(strerror(errno)));
    return false;
}

void ClientHold::unlock()
{
    if (m_handle == kNone)
        return;
    ::close(m_handle); // ends its locks
    m_handle = kNone;
}

#endif

} // namespace kita
