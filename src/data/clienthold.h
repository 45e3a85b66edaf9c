#pragma once

#include <QString>

namespace kita {

// Holds a client against the sessions of other programs and workstations: an
// advisory lock on the file kFile in the client's folder. Every session that has
// the client open holds it shared; the jobs that replace or rebuild the client's
// database (restore, reorganisation, schema update) hold it exclusively. An idle
// SQLite connection holds no lock, so without this a restore could swap the file
// under a session that goes on writing into the old one. The lock belongs to the
// open file, not to the process: two holds of one program conflict like those of
// two programs.
class ClientHold
{
public:
    enum class Mode { Shared, Exclusive };
    static constexpr const char *kFile = "DIDI.lck";

    ClientHold();
    ~ClientHold();
    ClientHold(const ClientHold &) = delete;
    ClientHold &operator=(const ClientHold &) = delete;

    // Takes the hold on the folder without waiting; false with lastError() when
    // another session holds the client against the mode. A hold taken before is
    // released first.
    bool take(const QString &folder, Mode mode);
    // Changes the mode of the hold taken. A change that cannot be had leaves the
    // hold as it was (false with lastError()).
    bool change(Mode mode);
    void release();

    bool held() const { return m_handle != kNone; }
    Mode mode() const { return m_mode; }
    QString folder() const { return m_folder; } // as given to take()
    QString lastError() const { return m_error; }

private:
    bool lock(Mode mode);
    void unlock();

#ifdef _WIN32
    using Handle = void *;
    static inline const Handle kNone = reinterpret_cast<Handle>(-1);
#else
    using Handle = int;
    static constexpr Handle kNone = -1;
#endif
    Handle m_handle = kNone;
    Mode m_mode = Mode::Shared;
    QString m_folder;
    QString m_error;
};

} // namespace kita
