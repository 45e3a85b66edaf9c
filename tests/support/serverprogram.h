#pragma once

// The real program started as its own process on the test's MariaDB server: an
// installation whose system ini names a data source of its own for the scratch database.

#include "app/xprofile.h"
#include "data/odbcconnection.h"
#include "server/mariadbenv.h"
#include "support/initestaccess.h"
#include "support/programprocess.h"
#include "support/tempdir.h"
#include "util/identity.h"

#include <QDir>
#include <QFile>
#include <QMap>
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
    // The first start on the new database: the program's first run makes its tables and its
    // base client group, and refuses its job, no region being chosen yet; then the region its
    // first user chooses goes into the client groups, as the program writes it. The unattended
    // jobs run from then on.
    void firstStart()
    {
        ASSERT_EQ(run({"/s", "/update"}), 3) << output.constData() << silentLog().toStdString();
        ASSERT_TRUE(silentLog().contains(QStringLiteral("Den Mandantengruppen ist kein Diözesankennzeichen")))
            << silentLog().toStdString();
        kita::OdbcConnection c;
        ASSERT_TRUE(c.open(db.connectionString())) << c.lastError().toStdString();
        ASSERT_TRUE(c.exec(
            QStringLiteral("UPDATE sysmgr SET dioezese = 'K' WHERE trim(coalesce(dioezese, '')) = ''")))
            << c.lastError().toStdString();
        // The client record as its form saves it: every field, those not typed empty.
        QueryResult fields;
        ASSERT_TRUE(c.query(QStringLiteral("SELECT lower(column_name), lower(data_type) FROM "
                                           "information_schema.columns WHERE table_schema = ? AND "
                                           "table_name = 'sysman'"),
                            {Value(db.name())}, fields))
            << c.lastError().toStdString();
        const QMap<QString, QString> typed = {
            {QStringLiteral("mannr"), QStringLiteral("1")},
            {QStringLiteral("id"), QStringLiteral("'SAFAK'")},
            {QStringLiteral("einrichtng"), QStringLiteral("'Kita Şafak'")},
            {QStringLiteral("name"), QStringLiteral("'Kindergarten Şafak'")}};
        QStringList names, values;
        // An empty value of the column's type, as the program writes a field not typed.
        const auto empty = [](const QString &type) {
            if (type.contains(QStringLiteral("char")) || type.contains(QStringLiteral("text")))
                return QStringLiteral("''");
            if (type == u"date")
                return QStringLiteral("'0000-00-00'");
            if (type.startsWith(QStringLiteral("date")) || type == u"timestamp")
                return QStringLiteral("'0000-00-00 00:00:00'");
            return QStringLiteral("0");
        };
        for (const auto &row : fields.rows) {
            const QString name = row.value(0).toString();
            names << name;
            values << typed.value(name, empty(row.value(1).toString()));
        }
        ASSERT_TRUE(c.exec(QStringLiteral("INSERT INTO sysman (") + names.join(u',') +
                           QStringLiteral(") VALUES (") + values.join(u',') + u')'))
            << c.lastError().toStdString();
        ASSERT_TRUE(c.exec(QStringLiteral("INSERT INTO sysmgm (mannr, mangrpnr) VALUES (1, 1)")))
            << c.lastError().toStdString();
    }

private:
    QString m_dsn;
};

} // namespace kita::test
