// The insert scripts of a local installation loaded into a fresh MariaDB database by
// the server's own client, as an administrator moving to the server would: afterwards
// the program in server mode reads the same rows the local tables held.

#include "admin/sqltransfer.h"
#include "data/hooks.h"
#include "data/odbc.h"
#include "data/serverupdate.h"
#include "server/mariadbenv.h"
#include "support/clientfixture.h"
#include "users/usertables.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QStringEncoder>

namespace kita::test {
namespace {

// Fills a local client with text that is awkward to escape or encode, writes the MySQL scripts
// into one folder, feeds them to the command-line client on a scratch database and reads the
// tables back. The comparison runs sqlInsertStatements twice over one list of tables, before the
// transfer on the local data and afterwards with server mode on, and expects the same statements.
// Server mode and the serverOdbc hook live outside the test object, so TearDown resets both.
class SqlTransferOnServer : public ClientFixture
{
protected:
    SqlTransferOnServer()
        : ClientFixture(ClientSetup().client(QStringLiteral("K1"), 1).clientTables().systemTables())
    {
    }
    void SetUp() override
    {
        ClientFixture::SetUp();
        ASSERT_TRUE(createUserTables(db())) << db().lastError().toStdString();
        // ASSERT_TRUE leaves only the function it stands in, here the lambda: a failed insert is
        // reported with its SQL, and SetUp goes on to the next one.
        const auto exec = [this](const QString &sql, const Params &params = {}) {
            ASSERT_TRUE(db().exec(sql, params))
                << sql.toStdString() << ": " << db().lastError().toStdString();
        };
        // One value holds a quote, a single backslash and an umlaut, the three things that the
        // escaping and the encoding of a script can each spoil.
        exec(QStringLiteral(
                 "INSERT INTO sys.sysmgr (mangrpnr, name, dioezese, extmgrid) VALUES (3, ?, 'S', '')"),
             {Value(QStringLiteral("Kitas O'Brien \\ Süd"))});
        // The ő is in neither Latin-1 nor windows-1252, so this name survives only if the whole
        // way is UTF-8.
        exec(QStringLiteral("INSERT INTO sys.sysman (mannr, name, einrichtng, parentnr) VALUES (1, ?, ?, 0)"),
             {Value(QStringLiteral("Kinderhaus Bärenhöhle Győző")),
              Value(QStringLiteral("Haus \"Löwenzahn\""))});
        exec(QStringLiteral("INSERT INTO sys.sysmgm (idnr, mannr, mangrpnr) VALUES (1, 1, 3)"));
        exec(QStringLiteral("INSERT INTO sys.sysuse (usernr, name, fullname, dioezese, lastpwch) VALUES (7, "
                            "'verwaltung', ?, 'S', '')"),
             {Value(QStringLiteral("Şule Kaya"))});
        // The time has single-digit parts and seconds, so a lost time or a lost leading zero
        // changes the statement that is compared.
        exec(QStringLiteral(
                 "INSERT INTO main.beitrart (bartnr, bez, mnr, steuerrel, anldat) VALUES (1, ?, 1, 1, ?)"),
             {Value(QStringLiteral("Essensgeld")), Value(QDateTime(QDate(2025, 3, 4), QTime(9, 30, 5)))});
        // The first row is an open period with a null end date and 62.50, the second a closed one
        // with the amount 0: an empty date and a zero both have to survive the transfer.
        exec(QStringLiteral(
                 "INSERT INTO main.bartbetr (idnr, bartnr, gueltigvon, gueltigbis, betrag, mnr) VALUES "
                 "(1, 1, ?, ?, ?, 1), (2, 1, ?, ?, 0, 1)"),
             {Value(QDate(2025, 9, 1)), Value(QDate()), Value(Money::fromCents(6250)),
              Value(QDate(2024, 9, 1)), Value(QDate(2025, 8, 31))});
        exec(QStringLiteral("INSERT INTO main.gemeinde (gemnr, name, bemerkung, mnr) VALUES (1, ?, ?, 1)"),
             {Value(QStringLiteral("Au i.d. Hallertau")),
              Value(QStringLiteral("Zeile 1\r\nZeile 2 mit 'Zitat'"))});
        out = dir.path() + QStringLiteral("/skripte");
        ASSERT_TRUE(QDir().mkpath(out));
    }
    // The hook points at an xodbc that is local to the test body and already destroyed here, so
    // the pointer must not stay. Resetting in TearDown also covers a test that a failed ASSERT
    // ended early.
    void TearDown() override
    {
        ctx.setServerMode(false);
        dataHooks().serverOdbc = nullptr;
    }

    // True means that the client started, ended normally and returned 0. The output is left as it
    // was if the client was found but did not start.
    bool runClient(const QString &database, const QByteArray &script, QString *output)
    {
        QString client = QStandardPaths::findExecutable(QStringLiteral("mariadb"));
        if (client.isEmpty())
            client = QStandardPaths::findExecutable(QStringLiteral("mysql"));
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
        // Error messages of the client arrive in the same stream as its results, so a failed load
        // can show them.
        p.setProcessChannelMode(QProcess::MergedChannels);
        // The client accepts --no-defaults only as its first option; it keeps option files of the
        // machine from changing the run.
        p.start(client,
                {QStringLiteral("--no-defaults"),
                 QStringLiteral("--socket=") + kita::testing::mariadbSocket(), QStringLiteral("--user=kita"),
                 QStringLiteral("--password=kita-test"), QStringLiteral("--database=") + database});
        if (!p.waitForStarted(10000))
            return false;
        p.write(script);
        // The end of input is what makes the client finish; with the channel open it would wait
        // for further statements until the time limit.
        p.closeWriteChannel();
        p.waitForFinished(120000);
        *output = QString::fromLocal8Bit(p.readAll());
        return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    }

    QString out;
};

TEST_F(SqlTransferOnServer, ScriptsLoadIntoAFreshDatabaseAndServerModeReadsTheSameRows)
{
    kita::testing::ScratchDatabase scratch(QStringLiteral("sqlx"));
    KITA_REQUIRE_MARIADB(scratch);

    // The position in this list ties three steps together: local[i] is the state of tables[i], the
    // files are loaded in this order, and the last loop compares by the same index.
    QList<SqlTransferTable> tables = systemTransferTables() + masterDataTransferTables(false, false);
    QList<QStringList> local;
    for (const SqlTransferTable &t : tables) {
        QStringList inserts;
        QString error;
        // This has to run before server mode is switched on, because the same call reads the
        // server's tables from then on.
        ASSERT_TRUE(sqlInsertStatements(SqlScriptForm::MySql, t, &inserts, &error)) << error.toStdString();
        local << inserts;
    }
    ASSERT_TRUE(sys2sql(out));
    ASSERT_TRUE(stammdaten2sql(out));

    // The tables as the server mode creates them, then the data files under the
    // server's own default mode, in the order the commands wrote them.
    registerUserTables();
    // Strict mode is off while the tables are created and back at the server's default for the
    // data. A session setting is enough, since the whole text goes through one connection.
    QByteArray script = "SET SESSION sql_mode = 'NO_ENGINE_SUBSTITUTION';\n";
    // The table script goes in as windows-1252 and the data files follow as raw UTF-8 bytes, so
    // the text as a whole has no single encoding and must stay a QByteArray.
    script += QStringEncoder("windows-1252").encode(catalogueTableScript(SqlDialect::MySql));
    script += "SET SESSION sql_mode = DEFAULT;\n";
    int files = 0;
    for (const SqlTransferTable &t : tables) {
        QFile f(QDir(out).filePath(sqlTransferTableName(t.table) + QStringLiteral(".sql")));
        if (!f.open(QIODevice::ReadOnly))
            continue; // a table without rows has no file
        script += f.readAll();
        ++files;
    }
    // SetUp fills sysmgr, sysman, sysmgm, sysuse, beitrart, bartbetr and gemeinde. The loop skips
    // a file it cannot open, so this count is what notices a missing one.
    EXPECT_EQ(files, 7);
    QString output;
    ASSERT_TRUE(runClient(scratch.name(), script, &output)) << output.toStdString();

    xodbc odbc;
    odbc.cconnstring = scratch.connectionString();
    ASSERT_TRUE(odbc.connect()) << odbc.connection().lastError().toStdString();
    // The connection is in place before the mode changes, so that nothing runs in server mode
    // without it.
    dataHooks().serverOdbc = &odbc;
    ctx.setServerMode(true);
    for (int i = 0; i < tables.size(); ++i) {
        QStringList inserts;
        QString error;
        ASSERT_TRUE(sqlInsertStatements(SqlScriptForm::MySql, tables[i], &inserts, &error))
            << error.toStdString();
        EXPECT_EQ(inserts, local[i]) << tables[i].table.toStdString();
    }
    // Line breaks inside a memo arrive whole (the server's client drops a bare CR).
    EXPECT_EQ(odbc.connection().selectValue(QStringLiteral("SELECT hex(bemerkung) FROM gemeinde")).toString(),
              QString::fromLatin1(QByteArray("Zeile 1\r\nZeile 2 mit 'Zitat'").toHex().toUpper()));
    // In the server's default mode a backslash starts an escape; written singly into the script,
    // it would be gone here.
    EXPECT_EQ(odbc.connection().selectValue(QStringLiteral("SELECT name FROM sysmgr")).toString(),
              QStringLiteral("Kitas O'Brien \\ Süd"));
    // Names outside Latin-1 arrive byte for byte.
    const auto hexOf = [&odbc](const QString &sql) {
        // The server itself turns the stored bytes into hex digits, so no conversion on the
        // connection can hide a wrong one: the ő has to come back as C591.
        return odbc.connection().selectValue(sql).toString().toUpper();
    };
    EXPECT_EQ(hexOf(QStringLiteral("SELECT hex(name) FROM sysman")),
              QString::fromLatin1(QStringLiteral("Kinderhaus Bärenhöhle Győző").toUtf8().toHex().toUpper()));
    EXPECT_EQ(hexOf(QStringLiteral("SELECT hex(fullname) FROM sysuse WHERE usernr = 7")),
              QString::fromLatin1(QStringLiteral("Şule Kaya").toUtf8().toHex().toUpper()));
}

} // namespace
} // namespace kita::test
