#pragma once

// A kill in the middle of a database write, for the crash tests of programs that link
// SQLite: a file layer over the default one counts the page writes into one database
// file and ends the process (exit code 86, as util/crashpoint does) right before the
// write the child was told, so that pages before it are on disk and the rest are not.
// Armed by installPageWriteKill() in a child whose environment holds
// KITA_CRASH_WRITE=<n>:<database file> (n 0: only count); it does nothing without the
// variable.

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace kita::test {

namespace pagewrites_detail {

struct State
{
    sqlite3_vfs vfs{};
    sqlite3_vfs *real = nullptr;
    QByteArray target; // canonical path of the database file
    long long killAt = 0;
    long long seen = 0;
};

inline State &state()
{
    static State s;
    return s;
}

// Our file: the methods below, then the real layer's file right behind it.
struct File
{
    sqlite3_file base;
    sqlite3_file *real;
    bool counted;
};

inline sqlite3_file *realOf(sqlite3_file *f)
{
    return reinterpret_cast<File *>(f)->real;
}

inline int xClose(sqlite3_file *f)
{
    return realOf(f)->pMethods->xClose(realOf(f));
}
inline int xRead(sqlite3_file *f, void *b, int n, sqlite3_int64 o)
{
    return realOf(f)->pMethods->xRead(realOf(f), b, n, o);
}
inline int xWrite(sqlite3_file *f, const void *b, int n, sqlite3_int64 o)
{
    if (reinterpret_cast<File *>(f)->counted && ++state().seen == state().killAt)
        std::_Exit(86);
    return realOf(f)->pMethods->xWrite(realOf(f), b, n, o);
}
inline int xTruncate(sqlite3_file *f, sqlite3_int64 size)
{
    return realOf(f)->pMethods->xTruncate(realOf(f), size);
}
inline int xSync(sqlite3_file *f, int flags)
{
    return realOf(f)->pMethods->xSync(realOf(f), flags);
}
inline int xFileSize(sqlite3_file *f, sqlite3_int64 *size)
{
    return realOf(f)->pMethods->xFileSize(realOf(f), size);
}
inline int xLock(sqlite3_file *f, int l)
{
    return realOf(f)->pMethods->xLock(realOf(f), l);
}
inline int xUnlock(sqlite3_file *f, int l)
{
    return realOf(f)->pMethods->xUnlock(realOf(f), l);
}
inline int xCheckReservedLock(sqlite3_file *f, int *out)
{
    return realOf(f)->pMethods->xCheckReservedLock(realOf(f), out);
}
inline int xFileControl(sqlite3_file *f, int op, void *arg)
{
    return realOf(f)->pMethods->xFileControl(realOf(f), op, arg);
}
inline int xSectorSize(sqlite3_file *f)
{
    return realOf(f)->pMethods->xSectorSize(realOf(f));
}
inline int xDeviceCharacteristics(sqlite3_file *f)
{
    return realOf(f)->pMethods->xDeviceCharacteristics(realOf(f));
}

// Rollback journals only: shared memory and memory mapping are not offered.
inline const sqlite3_io_methods &methods()
{
    static const sqlite3_io_methods m = [] {
        sqlite3_io_methods io{};
        io.iVersion = 1;
        io.xClose = xClose;
        io.xRead = xRead;
        io.xWrite = xWrite;
        io.xTruncate = xTruncate;
        io.xSync = xSync;
        io.xFileSize = xFileSize;
        io.xLock = xLock;
        io.xUnlock = xUnlock;
        io.xCheckReservedLock = xCheckReservedLock;
        io.xFileControl = xFileControl;
        io.xSectorSize = xSectorSize;
        io.xDeviceCharacteristics = xDeviceCharacteristics;
        return io;
    }();
    return m;
}

inline int xOpen(sqlite3_vfs *, const char *name, sqlite3_file *f, int flags, int *outFlags)
{
    State &s = state();
    File *our = reinterpret_cast<File *>(f);
    our->real = reinterpret_cast<sqlite3_file *>(our + 1);
    our->counted = false;
    const int rc = s.real->xOpen(s.real, name, our->real, flags, outFlags);
    if (rc != SQLITE_OK || !our->real->pMethods) {
        f->pMethods = nullptr;
        return rc;
    }
    f->pMethods = &methods();
    if (name && (flags & SQLITE_OPEN_MAIN_DB))
        our->counted = QFileInfo(QString::fromUtf8(name)).canonicalFilePath().toUtf8() == s.target;
    return rc;
}

inline int xDelete(sqlite3_vfs *, const char *name, int syncDir)
{
    return state().real->xDelete(state().real, name, syncDir);
}
inline int xAccess(sqlite3_vfs *, const char *name, int flags, int *out)
{
    return state().real->xAccess(state().real, name, flags, out);
}
inline int xFullPathname(sqlite3_vfs *, const char *name, int n, char *out)
{
    return state().real->xFullPathname(state().real, name, n, out);
}
inline int xRandomness(sqlite3_vfs *, int n, char *out)
{
    return state().real->xRandomness(state().real, n, out);
}
inline int xSleep(sqlite3_vfs *, int us)
{
    return state().real->xSleep(state().real, us);
}
inline int xCurrentTime(sqlite3_vfs *, double *out)
{
    return state().real->xCurrentTime(state().real, out);
}
inline int xGetLastError(sqlite3_vfs *, int n, char *out)
{
    return state().real->xGetLastError ? state().real->xGetLastError(state().real, n, out) : 0;
}

} // namespace pagewrites_detail

// Makes the counting layer the default one when KITA_CRASH_WRITE is set; true when armed.
// Call before the first database is opened.
inline bool installPageWriteKill()
{
    using namespace pagewrites_detail;
    const QByteArray armed = qgetenv("KITA_CRASH_WRITE");
    const int colon = armed.indexOf(':');
    if (colon <= 0)
        return false;
    State &s = state();
    if (s.real)
        return true;
    s.killAt = armed.left(colon).toLongLong();
    s.target = QFileInfo(QString::fromUtf8(armed.mid(colon + 1))).canonicalFilePath().toUtf8();
    s.real = sqlite3_vfs_find(nullptr);
    if (!s.real || s.killAt < 0 || s.target.isEmpty())
        return false;
    sqlite3_vfs &v = s.vfs;
    v.iVersion = 1;
    v.szOsFile = int(sizeof(File)) + s.real->szOsFile;
    v.mxPathname = s.real->mxPathname;
    v.zName = "kita-pagewrites";
    v.xOpen = xOpen;
    v.xDelete = xDelete;
    v.xAccess = xAccess;
    v.xFullPathname = xFullPathname;
    v.xRandomness = xRandomness;
    v.xSleep = xSleep;
    v.xCurrentTime = xCurrentTime;
    v.xGetLastError = xGetLastError;
    return sqlite3_vfs_register(&v, 1) == SQLITE_OK;
}

// The page writes into the armed file so far.
inline long long pageWritesSeen()
{
    return pagewrites_detail::state().seen;
}

// Runs the disabled test that filter names in a child of this test program, with the
// environment's values added; write >= 0 arms the page-write kill on the database file
// (0 only counts). The child's exit code, 86 for the kill; -2 for a process that was
// killed otherwise, -1 for one that did not end. Any other code than 0 and 86 is a
// failure with the child's output.
inline int runPageWriteChild(const QString &filter, const QList<std::pair<QString, QString>> &values,
                             int write, const QString &database)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const auto &[name, value] : values)
        env.insert(name, value);
    env.remove(QStringLiteral("KITA_CRASH_WRITE"));
    if (write >= 0)
        env.insert(QStringLiteral("KITA_CRASH_WRITE"), QString::number(write) + u':' + database);
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QCoreApplication::applicationFilePath(),
            {QStringLiteral("--gtest_also_run_disabled_tests"), QStringLiteral("--gtest_filter=") + filter});
    const bool ended = p.waitForFinished(120000);
    const int rc = !ended ? -1 : p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
    if (rc != 0 && rc != 86)
        ADD_FAILURE() << p.readAll().toStdString();
    return rc;
}

// Puts the database file back as it was kept (its journal of a killed write gone), so
// that the next kill starts from the same state.
inline void restoreKeptDatabase(const QString &kept, const QString &database)
{
    QFile::remove(database + QStringLiteral("-journal"));
    QFile::remove(database);
    ASSERT_TRUE(QFile::copy(kept, database));
}

// The steps of the batch-run frame (KITA_CRASH_AT) in the order a run passes them: a kill at
// any but the last leaves nothing of the run stored, a kill at the last all of it.
inline const char *const kBatchRunSteps[] = {"batchrun-begun", "batchrun-unit", "batchrun-written",
                                             "batchrun-committed"};
inline bool storedAfterKillAt(const char *step)
{
    return QByteArray(step) == "batchrun-committed";
}

// The page writes a counting child (write 0) saw; it leaves their number in the file
// "schreibzugriffe" of the installation's folder. -1 when it left none.
inline int countedPageWrites(const QString &folder)
{
    QFile counted(folder + QStringLiteral("/schreibzugriffe"));
    return counted.open(QIODevice::ReadOnly) ? counted.readAll().toInt() : -1;
}

// A run a crash test kills at each of its page writes in turn.
struct KilledRun
{
    std::function<int(int write)> run;      // the run in a child killed at that write (-1: not armed)
    std::function<void()> restore;          // the database as it was before the run
    std::function<void()> reopen;           // the test's connection opened again after a child
    std::function<void()> close;            // the test's connection closed before a child
    std::function<QString()> state;         // what the run changes, as a text
    std::function<QStringList()> integrity; // the database's integrity check
};

// A kill at any of the run's writes leaves the state before or after it and a sound
// file, and the next run, started again, reaches the state after it.
inline void expectWholeOrNothingAtEachWrite(const KilledRun &k, int writes, const QString &before,
                                            const QString &after)
{
    for (int write = 1; write <= writes; ++write) {
        k.restore();
        EXPECT_EQ(k.run(write), 86) << write;
        k.reopen();
        EXPECT_EQ(k.integrity(), QStringList{QStringLiteral("ok")}) << write;
        const QString cut = k.state();
        EXPECT_TRUE(cut == before || cut == after) << write << ": " << cut.toStdString();
        k.close();
        EXPECT_EQ(k.run(-1), 0) << write;
        k.reopen();
        EXPECT_EQ(k.state(), after) << write;
    }
}

} // namespace kita::test
