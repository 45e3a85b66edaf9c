// A local installation moved to the SQL server as an administrator does it: the migration
// script that the program writes, run by the server's own client, carries the system
// tables (the clients, the users, the settings); the client's backup set, restored in
// server mode into the same client, carries its data. Afterwards the server holds what
// the local tables held, names outside Latin-1 included; a restore that stops says why,
// writes the reason into the change log and leaves the server's rows as they were.

#include "admin/tests/backuptestfixture.h"
#include "data/catalogue.h"
#include "data/clientschema.h"
#include "data/migration.h"
#include "data/odbc.h"
#include "data/sqliteconnection.h"
#include "data/systables.h"
#include "server/mariadbenv.h"
#include "users/usertables.h"

#include <QProcess>
#include <QStandardPaths>

namespace kita::test {
namespace {

class RestoreOnServer : public BackupTest
{
protected:
    void SetUp() override
    {
        BackupTest::SetUp();
        if (HasFatalFailure())
            return;
        KITA_REQUIRE_MARIADB(scratch);
        registerSystemTables();
        registerUserTables();
        ASSERT_TRUE(registerClientSchema());
        // The client record and its banks as the program makes them, not the backup tests' short ones.
        Connection &c = session.connection();
        ASSERT_TRUE(c.exec(QStringLiteral("DROP TABLE sys.sysman")) &&
                    c.exec(QStringLiteral("DROP TABLE sys.sysmba")));
        ASSERT_TRUE(createUserTables(c)) << c.lastError().toStdString();
        ASSERT_TRUE(
            c.exec(QStringLiteral("INSERT INTO sys.sysman (mannr, id, einrichtng, name, kname) VALUES (1, "
                                  "'QUELLE', 'Kita Sonnenschein Ähren', 'Kita Sonnenschein', 'Kurz')")))
            << c.lastError().toStdString();
        setBoChangeLogOn(true);
    }
    void TearDown() override
    {
        setBoChangeLogOn(false);
        ctx.setServerMode(false);
        dataHooks().serverOdbc = nullptr;
        BackupTest::TearDown();
    }

    // The server's own client run on the script, as the administrator runs it.
    bool runClient(const QByteArray &script, QString *output)
    {
        QString client = QStandardPaths::findExecutable(QStringLiteral("mariadb"));
        if (client.isEmpty())
            client = QStandardPaths::findExecutable(QStringLiteral("mysql"));
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(client, {QStringLiteral("--no-defaults"),
                         QStringLiteral("--socket=") + kita::testing::mariadbSocket(),
                         QStringLiteral("--user=kita"), QStringLiteral("--password=kita-test")});
        if (!p.waitForStarted(10000))
            return false;
        p.write(script);
        p.closeWriteChannel();
        p.waitForFinished(120000);
        *output = QString::fromLocal8Bit(p.readAll());
        return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    }

    // The migration script of the local installation written and run into the scratch
    // database, then the program in server mode on it.
    void migrate()
    {
        MigrationScriptInput in;
        in.database = scratch.name();
        in.user = QStringLiteral("kita_umzug");
        in.targetFolder = dir.path();
        QString path;
        prompter.expectMessage(QStringLiteral("Das Migrations-Skript für mySQL wurde in die Datei"));
        ASSERT_TRUE(createmysqlfile(in, &path));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // The administrator puts the login's password in before running it.
        const QByteArray script = f.readAll().replace("[dbpassword]", "Umzug#2026");
        QString output;
        ASSERT_TRUE(runClient(script, &output)) << output.toStdString();

        odbc.cconnstring = scratch.connectionString();
        ASSERT_TRUE(odbc.connect()) << odbc.connection().lastError().toStdString();
        dataHooks().serverOdbc = &odbc;
        ctx.setServerMode(true);
    }
    // Numbers and texts the columns of the server can hold, each row its own (the fill writes
    // large numbers, and texts past a narrow column's width, which the local tables keep).
    void valuesTheServerHolds(Connection &local)
    {
        for (const BackupTable &bt : backupTables()) {
            const QString schema = bt.system() ? QStringLiteral("sys") : QStringLiteral("main");
            const TableDef *def = Catalogue::instance().table(bt.table);
            for (const ColumnInfo &ci : local.tableColumns(bt.table, schema)) {
                if (def && def->keyField.compare(ci.name, Qt::CaseInsensitive) == 0)
                    continue;
                const FieldDef *f = def ? def->field(ci.name) : nullptr;
                QString sql;
                if (ci.type == u'N')
                    sql = QStringLiteral("UPDATE %1.%2 SET %3 = rowid WHERE %3 > 99");
                else if (f && f->type == u'C' && f->width > 0)
                    sql = QStringLiteral("UPDATE %1.%2 SET %3 = substr(%3, 1, %4) WHERE length(%3) > %4")
                              .replace(QStringLiteral("%4"), QString::number(f->width));
                else
                    continue;
                ASSERT_TRUE(local.exec(sql.arg(schema, bt.table, ci.name)))
                    << bt.table.toStdString() << ": " << local.lastError().toStdString();
            }
        }
    }
    Connection &server() { return odbc.connection(); }
    QString onServer(const QString &sql) { return server().selectValue(sql).toString(); }

    // Every table of the set that the server keeps: the client's rows there (or, before the
    // move, in the local tables), per table.
    QMap<QString, int> clientRows(bool local = false)
    {
        QMap<QString, int> out;
        for (const BackupTable &bt : backupTables()) {
            if (!isServerTable(bt.table) || !server().tableExists(bt.table))
                continue;
            const QString schema =
                local ? (bt.system() ? QStringLiteral("sys.") : QStringLiteral("main.")) : QString();
            Connection &c = local ? session.connection() : server();
            const QString column = bt.rows == BackupRows::ManAreas     ? QStringLiteral("parentnr")
                                   : bt.rows == BackupRows::ManProfile ? QStringLiteral("mnr")
                                   : bt.system()                       ? QStringLiteral("mannr")
                                                                       : QStringLiteral("mnr");
            const QString where = local && !bt.system()
                                      ? QString()
                                      : QStringLiteral(" WHERE ") + column + QStringLiteral(" = 1");
            out.insert(
                bt.table,
                c.selectValue(QStringLiteral("SELECT count(*) FROM ") + schema + bt.table + where).toInt());
        }
        return out;
    }

    kita::testing::ScratchDatabase scratch{QStringLiteral("umzug")};
    xodbc odbc;
};

TEST_F(RestoreOnServer, ALocalInstallationComesOverByItsMigrationScriptAndItsBackup)
{
    Connection &local = session.connection();
    ASSERT_TRUE(fillClient(local, 1, 3));
    valuesTheServerHolds(local);
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(local.exec(QStringLiteral("UPDATE main.kind SET name = ?, vorname = ? WHERE kindnr = 2"),
                           {Value(QStringLiteral("Öztürk")), Value(QStringLiteral("Ayşe"))}));
    ASSERT_TRUE(local.exec(QStringLiteral("UPDATE main.adressen SET vorname = ? WHERE adrnr = 3"),
                           {Value(QStringLiteral("Łukasz"))}));
    ASSERT_TRUE(local.exec(QStringLiteral("UPDATE sys.sysman SET einrichtng = ? WHERE mannr = 1"),
                           {Value(QStringLiteral("Kinderhaus Győző"))}))
        << local.lastError().toStdString();
    const QString dest = dir.path() + QStringLiteral("/ziel");
    QDir().mkpath(dest);
    xbackup b;
    ASSERT_TRUE(b.backupactivemandant(dest, true));
    const QString set = dest + u'/' + b.cbackupfilename;
    // What the set carries: a restore into the local client itself gives it (a row whose
    // bank account the set does not hold is left out). The server is to hold the same.
    prompter.expectConfirm(QStringLiteral("Datenrücksicherung"), true);
    xrestore locally;
    assignAll(locally, 1);
    ASSERT_TRUE(locally.restore(set));
    migrate();
    if (HasFatalFailure())
        return;
    const QMap<QString, int> carried = clientRows(true);
    // The script brought the client record, names outside its code page included.
    EXPECT_EQ(onServer(QStringLiteral("SELECT einrichtng FROM sysman WHERE mannr = 1")),
              QStringLiteral("Kinderhaus Győző"));
    EXPECT_EQ(onServer(QStringLiteral("SELECT count(*) FROM kind")), QStringLiteral("0"));

    prompter.expectConfirm(QStringLiteral("Datenrücksicherung"), true);
    xrestore r;
    assignAll(r, 1);
    ASSERT_TRUE(r.restore(set)) << prompter.texts().join(u'\n').toStdString();
    const QMap<QString, int> rows = clientRows();
    EXPECT_EQ(rows, carried);
    EXPECT_EQ(rows.value(QStringLiteral("kind")), 3);
    EXPECT_EQ(rows.value(QStringLiteral("smandat")), 3);
    EXPECT_EQ(rows.value(QStringLiteral("sysmba")), 3);
    EXPECT_EQ(onServer(QStringLiteral("SELECT concat(vorname, ' ', name) FROM kind WHERE kindnr = 2")),
              QStringLiteral("Ayşe Öztürk"));
    EXPECT_EQ(onServer(QStringLiteral("SELECT vorname FROM adressen WHERE adrnr = 3")),
              QStringLiteral("Łukasz"));
    // The client's record took the set's values and kept the one the script brought.
    EXPECT_EQ(onServer(QStringLiteral("SELECT count(*) FROM sysman WHERE mannr = 1")), QStringLiteral("1"));
    EXPECT_EQ(onServer(QStringLiteral("SELECT count(*) FROM chlog WHERE type = 'RESTORE' AND mnr = 1")),
              QStringLiteral("1"));

    // A restore that stops on the server (its disk full while the vouchers' positions are
    // written) says why, logs it and leaves the server's rows as they were.
    ASSERT_TRUE(
        server().exec(QStringLiteral("CREATE TRIGGER voll BEFORE INSERT ON bpos FOR EACH ROW "
                                     "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Datentraeger voll'")))
        << server().lastError().toStdString();
    prompter.expectConfirm(QStringLiteral("Datenrücksicherung"), true);
    const int seen = int(prompter.messages().size());
    xrestore again;
    assignAll(again, 1);
    EXPECT_FALSE(again.restore(set));
    const QString shown = prompter.messages().mid(seen).join(u'\n');
    EXPECT_TRUE(shown.contains(QStringLiteral("Die Tabelle BPOS konnte nicht auf den SQL-Server geschrieben "
                                              "werden.")))
        << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("unverändert"))) << shown.toStdString();
    EXPECT_FALSE(shown.contains(QStringLiteral("ma-"))) << shown.toStdString();
    EXPECT_EQ(clientRows(), rows);
    EXPECT_EQ(onServer(QStringLiteral("SELECT count(*) FROM chlog WHERE type = 'RESTORE' AND value LIKE "
                                      "'%abgebrochen%BPOS%Datentraeger voll%'")),
              QStringLiteral("1"));

    // Once the fault is gone the set restores again over the client's rows on the server:
    // they are emptied there first, so that no row is there twice.
    ASSERT_TRUE(server().exec(QStringLiteral("DROP TRIGGER voll")));
    prompter.expectConfirm(QStringLiteral("Datenrücksicherung"), true);
    xrestore third;
    assignAll(third, 1);
    EXPECT_TRUE(third.restore(set)) << prompter.messages().join(u'\n').toStdString();
    EXPECT_EQ(clientRows(), carried);
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
}

// A name one character longer than the server's column: SQLite keeps it whole, the server's
// column cannot take it. Cut short it would be another name without a word; the restore stops
// instead, naming the table, the field and the record, and the server keeps its rows.
TEST_F(RestoreOnServer, ATextLongerThanItsColumnOnTheServerStopsTheRestoreNamingWhere)
{
    Connection &local = session.connection();
    ASSERT_TRUE(fillClient(local, 1, 3));
    valuesTheServerHolds(local);
    if (HasFatalFailure())
        return;
    const FieldDef *name = Catalogue::instance().table(QStringLiteral("kind"))->field(QStringLiteral("name"));
    ASSERT_TRUE(name && name->width > 0);
    const QString longer = QStringLiteral("Ö").repeated(name->width + 1);
    ASSERT_TRUE(
        local.exec(QStringLiteral("UPDATE main.kind SET name = ? WHERE kindnr = 2"), {Value(longer)}));
    const QString dest = dir.path() + QStringLiteral("/ziel");
    QDir().mkpath(dest);
    xbackup b;
    ASSERT_TRUE(b.backupactivemandant(dest, true));
    migrate();
    if (HasFatalFailure())
        return;
    // The program's link to the server as the settings form writes it: by address and port,
    // no character set.
    const QString port = kita::testing::mariadbPort();
    ASSERT_FALSE(port.isEmpty());
    odbc.disconnect();
    odbc.cconnstring = QStringLiteral("DRIVER={MariaDB Unicode};Server=127.0.0.1;UID=kita;PWD=kita-test;"
                                      "database=%1;port=%2;Option=")
                           .arg(scratch.name(), port);
    ASSERT_TRUE(odbc.connect()) << odbc.connection().lastError().toStdString();
    const QMap<QString, int> before = clientRows();

    prompter.expectConfirm(QStringLiteral("Datenrücksicherung"), true);
    const int seen = int(prompter.messages().size());
    xrestore r;
    assignAll(r, 1);
    EXPECT_FALSE(r.restore(dest + u'/' + b.cbackupfilename));
    const QString shown = prompter.messages().mid(seen).join(u'\n');
    EXPECT_TRUE(shown.contains(QStringLiteral("Tabelle KIND"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("Feld NAME"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("Datensatz 2 "))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("unverändert"))) << shown.toStdString();
    // What the administrator can do: widen the column there, shorten the text afterwards.
    EXPECT_TRUE(shown.contains(QStringLiteral("Verbreitern Sie die Spalte KIND.NAME auf dem SQL-Server auf "
                                              "mindestens %1 Zeichen")
                                   .arg(name->width + 1)))
        << shown.toStdString();
    EXPECT_FALSE(shown.contains(QStringLiteral("in der Sicherung"))) << shown.toStdString();
    EXPECT_EQ(clientRows(), before);
    EXPECT_EQ(onServer(QStringLiteral("SELECT count(*) FROM kind")), QStringLiteral("0"));
}

// The server counts a text's characters: an emoji is one of them, a letter with its combining
// mark two, as the column holds them. Texts that fit so are restored as they are, and a column
// the administrator widened on the server takes a text longer than the program's width.
TEST_F(RestoreOnServer, ATextIsMeasuredInCharactersAgainstTheColumnOnTheServer)
{
    Connection &local = session.connection();
    ASSERT_TRUE(fillClient(local, 1, 3));
    valuesTheServerHolds(local);
    if (HasFatalFailure())
        return;
    const FieldDef *name = Catalogue::instance().table(QStringLiteral("kind"))->field(QStringLiteral("name"));
    ASSERT_TRUE(name && name->width > 2);
    const QString emoji = QString::fromUtf8("\xF0\x9F\x8C\xBB").repeated(name->width);
    const QString combining = QStringLiteral("Zoe\u0308 ") + QStringLiteral("Ş").repeated(name->width - 5);
    const QString longer = QStringLiteral("Ö").repeated(name->width + 1);
    const struct
    {
        qint64 kindnr;
        QString text;
    } texts[] = {{1, emoji}, {2, combining}, {3, longer}};
    for (const auto &t : texts)
        ASSERT_TRUE(local.exec(QStringLiteral("UPDATE main.kind SET name = ? WHERE kindnr = ?"),
                               {Value(t.text), Value(t.kindnr)}));
    const QString dest = dir.path() + QStringLiteral("/ziel");
    QDir().mkpath(dest);
    xbackup b;
    ASSERT_TRUE(b.backupactivemandant(dest, true));
    migrate();
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(
        server().exec(QStringLiteral("ALTER TABLE kind MODIFY name VARCHAR(%1)").arg(name->width + 1)))
        << server().lastError().toStdString();

    prompter.expectConfirm(QStringLiteral("Datenrücksicherung"), true);
    xrestore r;
    assignAll(r, 1);
    ASSERT_TRUE(r.restore(dest + u'/' + b.cbackupfilename)) << prompter.messages().join(u'\n').toStdString();
    for (const auto &t : texts) {
        SCOPED_TRACE(t.kindnr);
        EXPECT_EQ(
            server()
                .selectValue(QStringLiteral("SELECT name FROM kind WHERE kindnr = ?"), {Value(t.kindnr)})
                .toString(),
            t.text);
    }
}

// The server commits first, then the workstation: a restore whose workstation commit fails
// after the server's (another program reads the workstation's files of the client, so the
// commit cannot have them) is done on the server only. It does not say the data were left
// unchanged: it says this workstation's part follows, and the client's next open does that
// part from the set, leaving the server's tables as other workstations have them since (a
// payment booked there in between stays); then the workstation holds what a restore that ran
// through gives.
TEST_F(RestoreOnServer, AWorkstationCommitFailingAfterTheServersIsFinishedAtTheNextOpenKeepingLaterWork)
{
    Connection &local = session.connection();
    ASSERT_TRUE(fillClient(local, 1, 3));
    valuesTheServerHolds(local);
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(local.exec(QStringLiteral("UPDATE main.kind SET vorname = ? WHERE kindnr = 2"),
                           {Value(QStringLiteral("Zeynep Şahin"))}));
    const QString dest = dir.path() + QStringLiteral("/ziel");
    QDir().mkpath(dest);
    xbackup b;
    ASSERT_TRUE(b.backupactivemandant(dest, true));
    const QString set = dest + u'/' + b.cbackupfilename;
    migrate();
    if (HasFatalFailure())
        return;
    // The workstation's session as the program opens it on a server: the system folder's
    // database beside the work's cursors, no client folder of its own.
    const QString system = session.systemFolder();
    session.close();
    ASSERT_TRUE(session.openSystem(system)) << session.lastError().toStdString();
    // What a restore that runs through gives, on the server and on the workstation.
    prompter.expectConfirm(QStringLiteral("Datenrücksicherung"), true);
    xrestore whole;
    assignAll(whole, 1);
    ASSERT_TRUE(whole.restore(set)) << prompter.messages().join(u'\n').toStdString();
    const QMap<QString, int> carried = clientRows();
    const auto onWorkstation = snapshotOf(local);
    // The client changes on the server after it.
    ASSERT_TRUE(server().exec(QStringLiteral("DELETE FROM kind WHERE kindnr = 3")));
    ASSERT_NE(clientRows(), carried);

    // Another program reads the workstation's files throughout the restore.
    SqliteConnection reader;
    ASSERT_TRUE(reader.open(system + QStringLiteral("/DIDI.db")));
    ASSERT_TRUE(reader.exec(QStringLiteral("BEGIN")));
    reader.selectValue(QStringLiteral("SELECT count(*) FROM sqlite_master"));
    session.sqlite().setBusyTimeout(100);
    prompter.expectConfirm(QStringLiteral("Datenrücksicherung"), true);
    const int seen = int(prompter.messages().size());
    xrestore half;
    assignAll(half, 1);
    EXPECT_FALSE(half.restore(set));
    const QString shown = prompter.messages().mid(seen).join(u'\n');
    EXPECT_EQ(prompter.messages().size(), seen + 1) << shown.toStdString();
    // The server's part went through: the data are not unchanged, and the user reads so.
    EXPECT_EQ(clientRows(), carried);
    EXPECT_FALSE(shown.contains(QStringLiteral("unverändert"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("beim nächsten Öffnen des Mandanten"))) << shown.toStdString();
    EXPECT_FALSE(shown.contains(QStringLiteral("database is locked"))) << shown.toStdString();
    reader.exec(QStringLiteral("ROLLBACK"));
    reader.close();
    session.sqlite().setBusyTimeout(SqliteConnection::kDefaultBusyTimeoutMs);

    // Another workstation books a payment received on the server meanwhile.
    QString columns = QStringLiteral("zenr, bgnr, kindnr, adrnr, betrag, datum, mnr");
    QString values = QStringLiteral("9001, 0, 2, 0, 12.5, '2026-01-02', 1");
    for (const FieldDef &f : Catalogue::instance().table(QStringLiteral("zahleing"))->fields)
        if (f.type == u'M' && !columns.contains(f.name, Qt::CaseInsensitive)) {
            columns += QStringLiteral(", ") + f.name;
            values += QStringLiteral(", ''");
        }
    ASSERT_TRUE(server().exec(QStringLiteral("INSERT INTO zahleing (%1) VALUES (%2)").arg(columns, values)))
        << server().lastError().toStdString();
    QMap<QString, int> booked = carried;
    booked[QStringLiteral("zahleing")] += 1;
    ASSERT_EQ(clientRows(), booked);

    // The next open of the client finishes this workstation's part, told once; the server's
    // tables, the payment among them, stay as they are.
    const QString restores = QStringLiteral(
        "SELECT count(*) FROM chlog WHERE type = 'RESTORE' AND mnr = 1 AND value LIKE '%ausgeführt%'");
    const QString done = onServer(restores);
    const int before = int(prompter.messages().size());
    EXPECT_TRUE(xrestore::finishserverrestore(currentDataEnv()));
    const QStringList told = prompter.messages().mid(before);
    ASSERT_EQ(told.size(), 1) << told.join(u'\n').toStdString();
    EXPECT_TRUE(told.first().contains(QStringLiteral("nachgeholt"))) << told.first().toStdString();
    EXPECT_EQ(onServer(restores).toInt(), done.toInt() + 1);
    EXPECT_EQ(clientRows(), booked);
    EXPECT_EQ(onServer(QStringLiteral("SELECT count(*) FROM zahleing WHERE zenr = 9001")),
              QStringLiteral("1"));
    EXPECT_TRUE(snapshotOf(local) == onWorkstation);
    // Done, it is not repeated again.
    const int after = int(prompter.messages().size());
    EXPECT_TRUE(xrestore::finishserverrestore(currentDataEnv()));
    EXPECT_EQ(prompter.messages().size(), after);
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
}

} // namespace
} // namespace kita::test
