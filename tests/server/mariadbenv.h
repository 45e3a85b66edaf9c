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

// Connection string for the fixture's server, optionally for a database.
inline QString mariadbConnectionString(const QString &database = QString())
{
    QString s = QStringLiteral("DRIVER={MariaDB Test};SOCKET=") + mariadbSocket()
                + QStringLiteral(";UID=kita;PWD=kita-test;CHARSET=utf8mb4");
    if (!database.isEmpty())
        s += QStringLiteral(";DATABASE=") + database;
    return s;
}

// A database of its own for one test program; dropped when the object goes.
class ScratchDatabase
{
public:
    explicit ScratchDatabase(const QString &stem)
    {
        if (!useFixtureOdbcIni() || mariadbSocket().isEmpty())
            return;
        m_name = QStringLiteral("kt_%1_%2").arg(stem).arg(QCoreApplication::applicationPid());
        OdbcConnection admin;
        if (!admin.open(mariadbConnectionString()))
            return;
        admin.exec(QStringLiteral("DROP DATABASE IF EXISTS ") + m_name);
        m_ok = admin.exec(QStringLiteral("CREATE DATABASE ") + m_name
                          + QStringLiteral(" CHARACTER SET utf8mb4 COLLATE utf8mb4_unicode_ci"));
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
    QString name() const { return m_name; }
    QString connectionString() const { return mariadbConnectionString(m_name); }

private:
    QString m_name;
    bool m_ok = false;
};

} // namespace kita::testing
