#pragma once

// A MariaDB server of one test's own, made by tests/server/start-mariadb.sh in a folder of
// its own: it can be stopped and started again on its data (an outage) without
// disturbing the shared fixture's server or any other test.

#include "data/odbcconnection.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>

namespace kita::testing {

class PrivateMariaDb
{
public:
    // The socket path must stay short: the folder lies directly in /tmp.
    PrivateMariaDb() : m_dir(QStringLiteral("/tmp/kmdb-XXXXXX")) {}
    ~PrivateMariaDb() { stop(); }
    PrivateMariaDb(const PrivateMariaDb &) = delete;
    PrivateMariaDb &operator=(const PrivateMariaDb &) = delete;

    QString folder() const { return m_dir.path() + QStringLiteral("/db"); }
    QString socket() const { return folder() + QStringLiteral("/mysqld.sock"); }
    // Its TCP port on 127.0.0.1 (kept over a start again on the same data).
    QString port() const
    {
        QFile f(folder() + QStringLiteral("/port"));
        return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()).trimmed() : QString();
    }
    // Its driver registration and data sources, for unixODBC (before the first connection).
    void useOdbcIni() const
    {
        qputenv("ODBCSYSINI", folder().toLocal8Bit());
        qputenv("ODBCINI", (folder() + QStringLiteral("/odbc.ini")).toLocal8Bit());
    }
    QString connectionString(const QString &database = QString()) const
    {
        QString s = QStringLiteral("DRIVER={MariaDB Test};SOCKET=") + socket() +
                    QStringLiteral(";UID=kita;PWD=kita-test");
        if (!database.isEmpty())
            s += QStringLiteral(";DATABASE=") + database;
        return s;
    }

    // The first start: a new server with an empty data folder. False with the reason.
    bool start(QString *error)
    {
        if (!m_dir.isValid())
            return fail(error, QStringLiteral("no temporary folder"));
        if (!script(QStringLiteral("start-mariadb.sh"), error))
            return false;
        // The server's own command line, for a start on the same data later.
        QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(pid()));
        if (!cmdline.open(QIODevice::ReadOnly))
            return fail(error, QStringLiteral("server command line not readable"));
        const QList<QByteArray> parts = cmdline.readAll().split('\0');
        m_command.clear();
        for (const QByteArray &p : parts)
            if (!p.isEmpty())
                m_command << QString::fromLocal8Bit(p);
        return !m_command.isEmpty() || fail(error, QStringLiteral("server command line empty"));
    }
    // The first start and an empty database of the name, as an administrator makes it
    // (utf8mb4); unixODBC pointed at the server's own ini files. False with the reason.
    bool startWithDatabase(const QString &database, QString *error)
    {
        if (!start(error))
            return false;
        useOdbcIni();
        OdbcConnection admin;
        if (!admin.open(connectionString()) ||
            !admin.exec(QStringLiteral("CREATE DATABASE ") + database +
                        QStringLiteral(" CHARACTER SET utf8mb4 COLLATE utf8mb4_unicode_ci")))
            return fail(error, admin.lastError());
        return true;
    }
    // The server ends as an administrator's stop ends it.
    bool stop()
    {
        if (m_command.isEmpty() || !QFile::exists(folder() + QStringLiteral("/mariadbd.pid")))
            return true;
        QString error;
        return script(QStringLiteral("stop-mariadb.sh"), &error);
    }
    // Starts the stopped server again on its data, as it was started first.
    bool startAgain(QString *error)
    {
        if (m_command.isEmpty())
            return fail(error, QStringLiteral("never started"));
        // In a session of its own, as the start script starts it.
        QProcess server;
        server.setProgram(QStringLiteral("setsid"));
        server.setArguments(m_command);
        server.setStandardInputFile(QProcess::nullDevice());
        server.setStandardOutputFile(QProcess::nullDevice());
        server.setStandardErrorFile(QProcess::nullDevice());
        if (!server.startDetached())
            return fail(error, QStringLiteral("server did not start"));
        // A bounded wait until it answers, as the start script waits.
        for (int i = 0; i < 300; ++i) {
            QProcess probe;
            probe.start(QStringLiteral("mariadb"), {QStringLiteral("--no-defaults"), QStringLiteral("-S"),
                                                    socket(), QStringLiteral("-u"), QStringLiteral("root"),
                                                    QStringLiteral("-e"), QStringLiteral("SELECT 1")});
            if (probe.waitForFinished(10000) && probe.exitStatus() == QProcess::NormalExit &&
                probe.exitCode() == 0)
                return true;
            QThread::msleep(100);
        }
        return fail(error, QStringLiteral("server did not answer after its start"));
    }

private:
    static bool fail(QString *error, const QString &why)
    {
        if (error)
            *error = why;
        return false;
    }
    qint64 pid() const
    {
        QFile f(folder() + QStringLiteral("/mariadbd.pid"));
        return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()).trimmed().toLongLong() : 0;
    }
    bool script(const QString &name, QString *error) const
    {
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(QStringLiteral(KITA_SOURCE_DIR "/tests/server/") + name, {folder()});
        if (!p.waitForFinished(180000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
            return fail(error, name + QStringLiteral(": ") + QString::fromLocal8Bit(p.readAll()));
        return true;
    }

    QTemporaryDir m_dir;
    QStringList m_command;
};

} // namespace kita::testing
