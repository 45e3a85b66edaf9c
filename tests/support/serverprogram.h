#pragma once

// The real program started as its own process on the test's MariaDB server: an
// installation whose system ini names a data source of its own for the scratch database.

#include "app/xprofile.h"
#include "server/mariadbenv.h"
#include "support/initestaccess.h"
#include "support/programprocess.h"
#include "support/tempdir.h"
#include "util/identity.h"

#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QStringList>
#include <gtest/gtest.h>

namespace kita::test {

class ProgramOnServer : public ::testing::Test
{
protected:
    ProgramOnServer(const QString &database, const QString &dsn) : db(database), m_dsn(dsn) {}

    kita::testing::ScratchDatabase db;
    TempDir dir;
    QString home = dir.path() + QStringLiteral("/inst");
    QString odbcIni = dir.path() + QStringLiteral("/odbc.ini");
    // The standard error of the last run.
    QByteArray output;

    void SetUp() override
    {
        KITA_REQUIRE_MARIADB(db);
        QFile f(odbcIni);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QStringLiteral("[%1]\nDriver=MariaDB Test\nSocket=%2\nDatabase=%3\n")
                    .arg(m_dsn, kita::testing::mariadbSocket(), db.name())
                    .toUtf8());
        f.close();
        QDir().mkpath(home + QStringLiteral("/system"));
        xprofile ws = ini(home);
        ASSERT_TRUE(iniSet(ws, "Allgemein", "NetzwerkPfad", home));
        ASSERT_TRUE(iniSet(ws, "Allgemein", "VersionsNr", identity::versionNumber.toString()));
        setServer(m_dsn);
    }
    xprofile ini(const QString &folder) const
    {
        xprofile p;
        p.cinifilename = folder + QStringLiteral("/diva.ini");
        return p;
    }
    // Points the system ini at the data source dsn.
    void setServer(const QString &dsn)
    {
        xprofile sys = ini(home + QStringLiteral("/system"));
        iniSet(sys, "ODBC-Connection", "Server", "localhost");
        iniSet(sys, "ODBC-Connection", "DSN", dsn);
        iniSet(sys, "ODBC-Connection", "UID", "kita");
        iniSet(sys, "ODBC-Connection", "PWD", "kita-test");
    }
    // Runs the program with args; its exit code, -1 when it crashed or hung.
    int run(const QStringList &args)
    {
        QFile::remove(home + QStringLiteral("/silent.log"));
        QProcessEnvironment env =
            programEnvironment(home, dir.path() + QStringLiteral("/run"), ProgramDisplay::Inherited);
        env.insert("ODBCSYSINI", kita::testing::mariadbFolder());
        env.insert("ODBCINI", odbcIni);
        return runProgram(env, args, output);
    }
    // The log of the last batch run.
    QString silentLog() const { return kita::test::silentLog(home); }

private:
    QString m_dsn;
};

} // namespace kita::test
