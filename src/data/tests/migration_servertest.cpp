// The MySQL migration script, written with the program's own templates, run by
// the server's command-line client as an administrator would run it.

#include "data/catalogue.h"
#include "data/clientschema.h"
#include "data/migration.h"
#include "data/systables.h"
#include "server/mariadbenv.h"
#include "support/clientfixture.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QStringEncoder>

namespace kita::test {
namespace {

// Fills system tables in the test's own database, lets createmysqlfile turn them into a script,
// pipes that script into the command-line client of a live server and reads the result back over
// ODBC. SetUp skips the test when no server is reachable; otherwise it opens the administrator
// connection, clears leftovers and seeds the rows. The same name serves as database and as login,
// and cleanUp drops both before and after the test. The seeded texts are chosen for quoting and
// character sets, so the checks at the end depend on the exact rows written in SetUp.
class MigrationServerTest : public ClientFixture
{
protected:
    void SetUp() override
    {
        ClientFixture::SetUp();
        QString reason;
        // A skip here leaves SetUp at once and the test body does not run, but TearDown still
        // does. The admin connection is then unopened, which is why TearDown asks isOpen before it
        // cleans up.
        if (!kita::testing::mariadbReachable(&reason))
            GTEST_SKIP() << reason.toStdString();
        // The process id keeps two runs on one server apart: process 4711 works with kt_mig_4711
        // as database and login.
        name = QStringLiteral("kt_mig_%1").arg(QCoreApplication::applicationPid());
        ASSERT_TRUE(admin.open(kita::testing::mariadbConnectionString())) << admin.lastError().toStdString();
        // The script creates database and login with IF NOT EXISTS, so a leftover login of the
        // same name would keep its old password.
        cleanUp();
        registerSystemTables();
        ASSERT_TRUE(registerClientSchema());
        ASSERT_TRUE(createSystemTables(db())) << db().lastError().toStdString();
        ASSERT_TRUE(db().exec(
            QStringLiteral("INSERT INTO sys.sysmgm (idnr, mannr, mangrpnr) VALUES (1, 5, 3), (2, 6, 3)")));
        // The value holds a quote and ends in a backslash. Unless the script doubles that
        // backslash, MySQL reads it as escaping the closing quote and the literal runs on into the
        // next one.
        ASSERT_TRUE(db().exec(
            QStringLiteral("INSERT INTO sys.reg (idnr, reftype, refnr, sect, grup, name, value, comment, "
                           "anldat, anluser) VALUES (?, 'S', 0, 'ALLG', 'PFAD', ?, ?, '', ?, 7)"),
            {Value(qint64(4)), Value(QStringLiteral("Grüße")),
             Value(QStringLiteral("O'Brien in C:\\Daten\\")),
             Value(QDateTime(QDate(2025, 1, 2), QTime(8, 15, 0)))}));
        ASSERT_TRUE(db().exec(
            QStringLiteral(
                "INSERT INTO sys.sysuse (usernr, name, fullname, lastpwch) VALUES (99, 'admin', ?, '')"),
            {Value(QStringLiteral("Şule Kaya"))}));
        ASSERT_TRUE(db().exec(
            QStringLiteral("INSERT INTO sys.reg (idnr, reftype, refnr, sect, grup, name, value, comment, "
                           "anldat, anluser) VALUES (5, 'S', 0, 'ALLG', 'NAME', ?, ?, '', ?, 7)"),
            {Value(QStringLiteral("Kita Łąka")), Value(QStringLiteral("Haus Gyöngyvirág ő")),
             Value(QDateTime(QDate(2025, 1, 2), QTime(8, 15, 0)))}))
            << db().lastError().toStdString();
    }
    void TearDown() override
    {
        if (admin.isOpen())
            cleanUp();
    }
    void cleanUp()
    {
        admin.exec(QStringLiteral("DROP DATABASE IF EXISTS ") + name);
        admin.exec(QStringLiteral("DROP USER IF EXISTS '") + name + QStringLiteral("'@'%'"));
    }

    // Runs the script through the server's client; its output on failure.
    bool runScript(const QByteArray &script, QString *output)
    {
        QString client = QStandardPaths::findExecutable(QStringLiteral("mariadb"));
        if (client.isEmpty())
            client = QStandardPaths::findExecutable(QStringLiteral("mysql"));
        // A missing client fails the test instead of skipping it: the caller asserts the result
        // and prints this text.
        if (client.isEmpty()) {
            *output = QStringLiteral("no mariadb client");
            return false;
        }
        // As an administrator runs it: a UTF-8 terminal, no character-set option.
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
        env.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::MergedChannels);
        // The client accepts --no-defaults only as its first option. It keeps option files of the
        // machine from changing the character set or the login.
        p.start(client, {QStringLiteral("--no-defaults"),
                         QStringLiteral("--socket=") + kita::testing::mariadbSocket(),
                         QStringLiteral("--user=kita"), QStringLiteral("--password=kita-test")});
        if (!p.waitForStarted(10000))
            return false;
        p.write(script);
        // End of input is what makes the client finish; with the channel open it would wait for
        // more statements until the timeout below.
        p.closeWriteChannel();
        p.waitForFinished(120000);
        *output = QString::fromLocal8Bit(p.readAll());
        // In batch mode the client stops at the first failing statement and exits with a non-zero
        // code, so this also covers errors in the middle of the script.
        return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    }

    QString name;
    OdbcConnection admin;
};

TEST_F(MigrationServerTest, ScriptCreatesTheDatabaseItsLoginAndTheSystemRows)
{
    MigrationScriptInput in;
    in.database = name;
    in.user = name;
    in.systemFolder = dir.path() + QStringLiteral("/no-templates");
    in.targetFolder = dir.path();
    QString path;
    ASSERT_TRUE(createmysqlfile(in, &path));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QByteArray script = f.readAll();
    ASSERT_TRUE(script.contains("[dbpassword]"));
    // What the administrator does before running it: the password typed into the file.
    script.replace("[dbpassword]", "Mig-Test-1");
    QString output;
    ASSERT_TRUE(runScript(script, &output)) << output.toStdString();

    OdbcConnection c;
    ASSERT_TRUE(c.open(kita::testing::mariadbConnectionString(name))) << c.lastError().toStdString();
    QueryResult r;
    ASSERT_TRUE(
        c.query(QStringLiteral("SELECT NAME, VALUE, ANLDAT, ANLUSER FROM reg WHERE IDNR = 4"), {}, r));
    // Asserted, not expected, because the next lines index row 0.
    ASSERT_EQ(r.size(), 1);
    EXPECT_EQ(r.rows[0][0].toString(), QStringLiteral("Grüße"));
    EXPECT_EQ(r.rows[0][1].toString(), QStringLiteral("O'Brien in C:\\Daten\\"));
    EXPECT_EQ(r.rows[0][2].toDateTime(), QDateTime(QDate(2025, 1, 2), QTime(8, 15, 0)));
    EXPECT_EQ(c.selectValue(QStringLiteral("SELECT count(*) FROM sysmgm WHERE MANGRPNR = 3")).toInt(), 2);
    EXPECT_EQ(c.selectValue(QStringLiteral("SELECT NAME FROM sysuse WHERE USERNR = 99")).toString(),
              QStringLiteral("admin"));
    // Names outside Latin-1 arrive byte for byte.
    const auto hex = [&c](const QString &sql) { return c.selectValue(sql).toString().toUpper(); };
    // HEX shows the bytes as stored, so no conversion on this connection can hide a wrong one
    // during the import. The letter Ş, for example, has to be stored as C59E.
    EXPECT_EQ(hex(QStringLiteral("SELECT HEX(FULLNAME) FROM sysuse WHERE USERNR = 99")),
              QString::fromLatin1(QStringLiteral("Şule Kaya").toUtf8().toHex().toUpper()));
    EXPECT_EQ(hex(QStringLiteral("SELECT HEX(NAME) FROM reg WHERE IDNR = 5")),
              QString::fromLatin1(QStringLiteral("Kita Łąka").toUtf8().toHex().toUpper()));
    EXPECT_EQ(hex(QStringLiteral("SELECT HEX(VALUE) FROM reg WHERE IDNR = 5")),
              QString::fromLatin1(QStringLiteral("Haus Gyöngyvirág ő").toUtf8().toHex().toUpper()));
    EXPECT_EQ(hex(QStringLiteral("SELECT HEX(NAME) FROM reg WHERE IDNR = 4")),
              QString::fromLatin1(QStringLiteral("Grüße").toUtf8().toHex().toUpper()));
    // Every catalogue table is there.
    for (const QString &t : {QStringLiteral("kind"), QStringLiteral("chlog"), QStringLiteral("ids")})
        EXPECT_TRUE(c.tableExists(t)) << t.toStdString();

    // The new login works with the password the administrator filled in.
    OdbcConnection login;
    // The replacement needs the connection string to hold exactly this user and password text.
    // Otherwise the test's own account would log in and the check would say nothing about the new
    // login.
    QString s = kita::testing::mariadbConnectionString(name);
    s.replace(QStringLiteral("UID=kita;PWD=kita-test"),
              QStringLiteral("UID=") + name + QStringLiteral(";PWD=Mig-Test-1"));
    ASSERT_TRUE(login.open(s)) << login.lastError().toStdString();
    // The two rows are numbers 4 and 5 from SetUp.
    EXPECT_EQ(login.selectValue(QStringLiteral("SELECT count(*) FROM reg")).toInt(), 2);
}

} // namespace
} // namespace kita::test
