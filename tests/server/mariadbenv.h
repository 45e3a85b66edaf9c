#pragma once

// The private MariaDB server of the server-labelled tests (tests/server/start-mariadb.sh,
// started by the CTest fixture "mariadb"): its socket, private ODBC ini files, and a
// scratch database per test program that is dropped again at the end.

#include "data/odbcconnection.h"

#include <QCoreApplication>
#include <QFile>
#include <QString>
#include <gtest/gtest.h>

namespace kita::testing {

inline QString mariadbFolder()
{
    return QStringLiteral(KITA_BUILD_DIR "/mariadb-fixture");
}

inline QString mariadbSocket()
{
    QFile f(mariadbFolder() + QStringLiteral("/socket"));
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(f.readAll()).trimmed();
}

// The fixture's TCP port on 127.0.0.1, for connections made the way the settings form
// makes them; empty when the fixture is not started.
inline QString mariadbPort()
{
    QFile f(mariadbFolder() + QStringLiteral("/port"));
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(f.readAll()).trimmed();
}

// Points unixODBC at the fixture's ini files (before the first connection).
inline bool useFixtureOdbcIni()
{
    const QString dir = mariadbFolder();
    if (!QFile::exists(dir + QStringLiteral("/odbcinst.ini")))
        return false;
    qputenv("ODBCSYSINI", dir.toLocal8Bit());
    qputenv("ODBCINI", (dir + QStringLiteral("/odbc.ini")).toLocal8Bit());
    return true;
}

// Connection string for the fixture's server, optionally for a database. It names no
// character set, as an administrator's connection does not: the program sets its own.
inline QString mariadbConnectionString(const QString &database = QString())
{
    QString s = QStringLiteral("DRIVER={MariaDB Test};SOCKET=") + mariadbSocket() +
                QStringLiteral(";UID=kita;PWD=kita-test");
    if (!database.isEmpty())
        s += QStringLiteral(";DATABASE=") + database;
    return s;
}

// Whether the fixture's server answers; why not in reason.
inline bool mariadbReachable(QString *reason = nullptr)
{
    if (!useFixtureOdbcIni() || mariadbSocket().isEmpty()) {
        if (reason)
            *reason = QStringLiteral("MariaDB fixture not started (ctest -L server starts it)");
        return false;
    }
    OdbcConnection probe;
    if (!probe.open(mariadbConnectionString())) {
        if (reason)
            *reason = QStringLiteral("MariaDB fixture not reachable: ") + probe.lastError();
        return false;
    }
    return true;
}

// A database of its own for one test program; dropped when the object goes.
class ScratchDatabase
{
public:
    explicit ScratchDatabase(const QString &stem)
    {
        if (!mariadbReachable(&m_reason))
            return;
        m_reachable = true;
        m_name = QStringLiteral("kt_%1_%2").arg(stem).arg(QCoreApplication::applicationPid());
        OdbcConnection admin;
        if (!admin.open(mariadbConnectionString())) {
            m_reason = admin.lastError();
            return;
        }
        admin.exec(QStringLiteral("DROP DATABASE IF EXISTS ") + m_name);
        m_ok = admin.exec(QStringLiteral("CREATE DATABASE ") + m_name +
                          QStringLiteral(" CHARACTER SET utf8mb4 COLLATE utf8mb4_unicode_ci"));
        if (!m_ok)
            m_reason = admin.lastError();
    }
    ~ScratchDatabase()
    {
        if (!m_ok)
            return;
        OdbcConnection admin;
        if (admin.open(mariadbConnectionString()))
            admin.exec(QStringLiteral("DROP DATABASE IF EXISTS ") + m_name);
    }
    bool ok() const { return m_ok; }
    // False only when the fixture's server cannot be reached at all.
    bool reachable() const { return m_reachable; }
    QString reason() const { return m_reason; }
    QString name() const { return m_name; }
    QString connectionString() const { return mariadbConnectionString(m_name); }

private:
    QString m_name;
    QString m_reason;
    bool m_ok = false;
    bool m_reachable = false;
};

// One scratch database for the whole test program, dropped at its end.
inline ScratchDatabase &sharedScratch()
{
    struct Env : ::testing::Environment
    {
        ScratchDatabase *db = nullptr;
        void TearDown() override
        {
            delete db;
            db = nullptr;
        }
    };
    static Env *env = [] {
        auto *e = new Env;
        ::testing::AddGlobalTestEnvironment(e);
        return e;
    }();
    if (!env->db)
        env->db = new ScratchDatabase(QStringLiteral("t"));
    return *env->db;
}

} // namespace kita::testing

// Skips a test only when the fixture's server is not reachable; any other fault
// of the scratch database fails it.
#define KITA_REQUIRE_MARIADB(db)                                                                             \
    do {                                                                                                     \
        if (!(db).reachable())                                                                               \
            GTEST_SKIP() << (db).reason().toStdString();                                                     \
        ASSERT_TRUE((db).ok()) << "scratch database: " << (db).reason().toStdString();                       \
    } while (false)
