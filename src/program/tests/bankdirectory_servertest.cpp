// The bank directory of a program on an SQL server: SYSBLZ stays in the system folder,
// the bank-code import fills it there, and the next start binds the bank checks to it.

#include "app/xprofile.h"
#include "data/odbcconnection.h"
#include "data/session.h"
#include "data/sqliteconnection.h"
#include "data/xibanvalidator.h"
#include "server/mariadbenv.h"
#include "support/programprocess.h"
#include "support/tempdir.h"
#include "util/identity.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>

using namespace kita;
using namespace kita::testing;

namespace {

const QString kProgram = QStringLiteral(KITA_BUILD_DIR "/src/kita");
const QString kNoChecks =
    QStringLiteral("BLZ und Kontonummernprüfverfahren konnte nicht initialisiert werden");

// One main-entry record of the Bundesbank's bank-code file.
QByteArray blzRecord(const char *blz, const char *name, const char *bic, const char *pz)
{
    const QString rec =
        QString::fromLatin1(blz).leftJustified(8) + u'1' + QString::fromLatin1(name).leftJustified(58) +
        QStringLiteral("50447") + QStringLiteral("Köln").leftJustified(35) +
        QString::fromLatin1(name).leftJustified(27) + QStringLiteral("12345") +
        QString::fromLatin1(bic).leftJustified(11) + QString::fromLatin1(pz).leftJustified(2) +
        QStringLiteral("000001") + QStringLiteral("U0") + QStringLiteral("00000000");
    return rec.toLatin1() + "\r\n";
}

class BankDirectoryOnServer : public ::testing::Test
{
protected:
    ScratchDatabase db{QStringLiteral("bankdir")};
    kita::test::TempDir dir;
    QString home = dir.path() + QStringLiteral("/inst");
    QString odbcIni = dir.path() + QStringLiteral("/odbc.ini");
    QByteArray output;

    void SetUp() override
    {
        KITA_REQUIRE_MARIADB(db);
        QFile f(odbcIni);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QStringLiteral("[kita-bank]\nDriver=MariaDB Test\nSocket=%1\nDatabase=%2\nCharset=utf8mb4\n")
                    .arg(mariadbSocket(), db.name())
                    .toUtf8());
        f.close();
        QDir().mkpath(home + QStringLiteral("/system"));
        xprofile ws = ini(home);
        ASSERT_TRUE(ws.set("Allgemein", "NetzwerkPfad", home));
        ASSERT_TRUE(ws.set("Allgemein", "VersionsNr", identity::versionNumber.toString()));
        xprofile sys = ini(home + QStringLiteral("/system"));
        sys.set("ODBC-Connection", "Server", "localhost");
        sys.set("ODBC-Connection", "DSN", "kita-bank");
        sys.set("ODBC-Connection", "UID", "kita");
        sys.set("ODBC-Connection", "PWD", "kita-test");
    }
    xprofile ini(const QString &folder) const
    {
        xprofile p;
        p.cinifilename = folder + QStringLiteral("/diva.ini");
        return p;
    }
    int run(const QStringList &args)
    {
        QFile::remove(home + QStringLiteral("/silent.log"));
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
    QString silentLog() const
    {
        QFile f(home + QStringLiteral("/silent.log"));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
};

TEST_F(BankDirectoryOnServer, TheImportFillsTheSystemFoldersDirectoryAndTheNextStartUsesIt)
{
    ASSERT_EQ(run({"/s", "/update"}), 0) << output.constData();
    // Without a directory the checks are off, and the start says so.
    EXPECT_TRUE(silentLog().contains(kNoChecks)) << silentLog().toStdString();

    const QString file = dir.file(QStringLiteral("blz_test.txt"));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(blzRecord("37040044", "Commerzbank", "COBADEFFXXX", "13") +
            blzRecord("10020890", "UniCredit Bank", "HYVEDEMM488", "00"));
    f.close();
    {
        Session s;
        ASSERT_TRUE(s.open(dir.path() + QStringLiteral("/scratch"), home + QStringLiteral("/system")));
        ScopedSession current(&s);
        ASSERT_TRUE(ImportBLZDaten(file));
    }
    SqliteConnection local;
    ASSERT_TRUE(local.open(home + QStringLiteral("/system/DIDI.db")));
    EXPECT_EQ(local.selectValue(QStringLiteral("SELECT count(*) FROM sysblz")).toInt(), 2);
    // The server's database holds no bank directory of its own.
    OdbcConnection server;
    ASSERT_TRUE(server.open(db.connectionString()));
    if (server.tableExists(QStringLiteral("sysblz"))) {
        EXPECT_EQ(server.selectValue(QStringLiteral("SELECT count(*) FROM sysblz")).toInt(), 0);
    }

    ASSERT_EQ(run({"/s", "backup:"}), 0) << output.constData();
    EXPECT_FALSE(silentLog().contains(kNoChecks)) << silentLog().toStdString();
}

} // namespace
