// The real program on an SQL server: the start connects to the server the system ini
// names and brings its database to this version once.

#include "app/xprofile.h"
#include "server/mariadbenv.h"
#include "support/programprocess.h"
#include "support/tempdir.h"
#include "util/identity.h"

#include <QProcess>
#include <QProcessEnvironment>

using namespace kita;
using namespace kita::testing;

namespace {

const QString kProgram = QStringLiteral(KITA_BUILD_DIR "/src/kita");

class ServerStart : public ::testing::Test
{
protected:
    ScratchDatabase db{QStringLiteral("start")};
    kita::test::TempDir dir;
    QString home = dir.path() + QStringLiteral("/inst");
    QString odbcIni = dir.path() + QStringLiteral("/odbc.ini");
    QByteArray output;

    void SetUp() override
    {
        KITA_REQUIRE_MARIADB(db);
        // A data source of its own that names the scratch database.
        QFile f(odbcIni);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QStringLiteral("[kita-start]\nDriver=MariaDB Test\nSocket=%1\nDatabase=%2\nCharset=utf8mb4\n")
                    .arg(mariadbSocket(), db.name())
                    .toUtf8());
        f.close();
        QDir().mkpath(home + QStringLiteral("/system"));
        xprofile ws = ini(home);
        ASSERT_TRUE(ws.set("Allgemein", "NetzwerkPfad", home));
        ASSERT_TRUE(ws.set("Allgemein", "VersionsNr", identity::versionNumber.toString()));
        setServer(QStringLiteral("kita-start"));
    }
    xprofile ini(const QString &folder) const
    {
        xprofile p;
        p.cinifilename = folder + QStringLiteral("/diva.ini");
        return p;
    }
    void setServer(const QString &dsn)
    {
        xprofile sys = ini(home + QStringLiteral("/system"));
        sys.set("ODBC-Connection", "Server", "localhost");
        sys.set("ODBC-Connection", "DSN", dsn);
        sys.set("ODBC-Connection", "UID", "kita");
        sys.set("ODBC-Connection", "PWD", "kita-test");
    }
    int run(const QStringList &args)
    {
        QProcess p;
        QProcessEnvironment env = kita::test::programEnvironment(home, dir.path() + QStringLiteral("/run"),
                                                                 kita::test::ProgramDisplay::Inherited);
        env.insert("ODBCSYSINI", mariadbFolder());
        env.insert("ODBCINI", odbcIni);
        p.setProcessEnvironment(env);
        p.start(kProgram, args);
        if (!p.waitForFinished(120000)) {
            p.kill();
            p.waitForFinished(5000);
            return -1;
        }
        output = p.readAllStandardError();
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }
    QString dataVersion()
    {
        OdbcConnection c;
        if (!c.open(db.connectionString()))
            return QStringLiteral("no connection");
        return c
            .selectValue("SELECT value FROM reg WHERE sect = 'SYSTEM' AND grup = 'PROFILE' AND "
                         "name = 'DATAVERSION'",
                         {}, Value(QString()))
            .toString()
            .trimmed();
    }
    int tableCount()
    {
        OdbcConnection c;
        if (!c.open(db.connectionString()))
            return -1;
        return int(c.selectValue("SELECT count(*) FROM information_schema.tables WHERE table_schema = ?",
                                 {Value(db.name())}, Value(qint64(-1)))
                       .toInt());
    }
    QString silentLog() const
    {
        QFile f(home + QStringLiteral("/silent.log"));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
};

TEST_F(ServerStart, TheStartUpdatesTheServerDatabaseOnceAndMarksItsVersion)
{
    ASSERT_EQ(tableCount(), 0);
    EXPECT_EQ(run({"/s", "/update"}), 0) << output.constData() << silentLog().toStdString();
    EXPECT_EQ(dataVersion(), QStringLiteral("7505"));
    const int tables = tableCount();
    EXPECT_GT(tables, 40);
    EXPECT_EQ(ini(home + QStringLiteral("/system")).get("Allgemein", "VersionsNr"),
              identity::versionNumber.toString());
    // The next start finds the database current.
    EXPECT_EQ(run({"/s", "backup:"}), 0) << output.constData();
    EXPECT_EQ(tableCount(), tables);
}

TEST_F(ServerStart, AServerThatCannotBeReachedEndsTheStart)
{
    setServer(QStringLiteral("kita-nirgends"));
    EXPECT_EQ(run({"/s", "/update"}), 3) << output.constData();
    EXPECT_TRUE(silentLog().contains(QStringLiteral("kann nicht aufgebaut werden")))
        << silentLog().toStdString();
    EXPECT_EQ(tableCount(), 0);
}

} // namespace
