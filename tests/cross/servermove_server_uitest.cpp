// A facility's local installation moved to the SQL server as the manual says, then billed
// there: the month's children, payers with names outside Latin-1, mandates, agreements and
// the client's settings and banks are saved locally, the migration script the program
// writes is run by the server's own client, the saved set is restored in server mode into
// the client the script brought, and the fee-collection assistant on the server makes the
// same direct debits the local tables would have made.

#include "admin/backup.h"
#include "admin/restore.h"
#include "billingvariantanswer.h"
#include "data/bankkit.h"
#include "data/boenv.h"
#include "data/catalogue.h"
#include "data/clientschema.h"
#include "data/hooks.h"
#include "data/migration.h"
#include "data/odbc.h"
#include "data/systables.h"
#include "exports/exportsinstall.h"
#include "fees/forms/collectionassistant.h"
#include "fees/tests/billingfixture.h"
#include "server/mariadbenv.h"
#include "support/clientfixture.h"
#include "support/widgets.h"
#include "ui/forms/controls.h"
#include "users/usertables.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <gtest/gtest.h>

namespace kita::test {
namespace {

class MoveToServer : public ClientFixture
{
protected:
    MoveToServer()
        : ClientFixture(
              ClientSetup().today(QDate(2025, 3, 20)).client(QStringLiteral("K01"), 1).clientTables())
    {
    }
    void SetUp() override
    {
        ClientFixture::SetUp();
        KITA_REQUIRE_MARIADB(scratch);
        ASSERT_TRUE(registerClientSchema());
        registerSystemTables();
        registerUserTables();
        ASSERT_TRUE(createUserTables(db()));
        for (const char *t : {"sysblz", "sysman", "sysmba"}) {
            if (!tablePresent(QString::fromLatin1(t))) {
                ASSERT_TRUE(Catalogue::createTable(db(), *Catalogue::instance().table(QString::fromLatin1(t)),
                                                   QStringLiteral("sys")))
                    << t;
            }
        }
        ASSERT_TRUE(
            db().exec(QStringLiteral("INSERT INTO sys.sysblz (blz, name, bez, plz, ort, bic, pz) VALUES "
                                     "('37040044', 'Commerzbank Köln', 'Commerzbank', '50447', 'Köln', "
                                     "'COBADEFFXXX', '13'), ('12030000', 'DKB', 'DKB', '10117', 'Berlin', "
                                     "'BYLADEM1001', '09')")));
        ASSERT_TRUE(bindBankKit());
        ASSERT_TRUE(db().exec(QStringLiteral(
            "INSERT INTO sys.sysman (mannr, id, name, einrichtng, namedta, sepaglid, smandfrmt, einrnummer) "
            "VALUES (1, 'K01', 'Kita Győző', 'Kita Győző', 'Kita Gyoezoe', 'DE98ZZZ09999999999', "
            "'DIDI-[KINDID5]-[MANDATNR]', '4711')")));
        ASSERT_TRUE(
            db().exec(QStringLiteral("INSERT INTO sys.sysmba (banknr, mannr, lfdnr, name, blz, bic, iban) "
                                     "VALUES (1, 1, 1, 'Commerzbank', '37040044', 'COBADEFFXXX', "
                                     "'DE89370400440532013000')")));
        ASSERT_TRUE(fixture.seed(40)) << fixture.error.toStdString();
        // The first payer by direct debit and her child carry names outside Latin-1.
        ASSERT_TRUE(db().exec(QStringLiteral(
            "UPDATE main.adressen SET vorname = 'Ayşe', name = 'Öztürk', fname = 'Öztürk Ayşe', "
            "kontoinh = 'Ayşe Öztürk' WHERE adrnr = 101")));
        ASSERT_TRUE(db().exec(QStringLiteral("UPDATE main.kind SET vorname = 'Łukasz' WHERE kindnr = 1")));
        ctx.setOption(QStringLiteral("abrarten"), true);
        ctx.setFolder(u'u', dir.path() + QStringLiteral("/benutzer"));
        ctx.setFolder(u'g', dir.path() + QStringLiteral("/gruppe"));
        QDir().mkpath(dir.path() + QStringLiteral("/benutzer"));
        QDir().mkpath(dir.path() + QStringLiteral("/gruppe"));
        setBoUser(7);
        installExports();
        answerBillingVariant();
        prompter.allowMessages();
    }
    void TearDown() override
    {
        delete form;
        unbindBankKit();
        ctx.setServerMode(false);
        dataHooks().serverOdbc = nullptr;
        ClientFixture::TearDown();
    }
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
    // The month billed by direct debit through the assistant; the text of its result page.
    QString bill()
    {
        form = new assbeitragserhebung;
        EXPECT_TRUE(form->Init());
        form->show();
        form->cboAbrArt->setValue(Value(QStringLiteral("D")));
        for (int page = 2; page <= 5; ++page) {
            QTest::mouseClick(form->cmdWeiter, Qt::LeftButton);
            EXPECT_EQ(form->page(), page) << prompter.messages().join(u';').toStdString();
            if (form->page() != page)
                return QString();
        }
        return form->lblErgebnis->text();
    }

    kita::testing::ScratchDatabase scratch{QStringLiteral("umzug")};
    xodbc odbc;
    BillingFixture fixture;
    assbeitragserhebung *form = nullptr;
};

TEST_F(MoveToServer, TheMovedInstallationBillsTheSameDebitsOnTheServer)
{
    // Saved locally, as before the move.
    const QString dest = dir.path() + QStringLiteral("/sicherung");
    QDir().mkpath(dest);
    xbackup b;
    ASSERT_TRUE(b.backupactivemandant(dest, true));
    const QString set = dest + u'/' + b.cbackupfilename;

    // The migration script of the local installation, run by the server's own client.
    MigrationScriptInput in;
    in.database = scratch.name();
    in.user = QStringLiteral("kita_umzug");
    in.targetFolder = dir.path();
    QString path;
    ASSERT_TRUE(createmysqlfile(in, &path));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QString output;
    ASSERT_TRUE(runClient(f.readAll().replace("[dbpassword]", "Umzug#2026"), &output))
        << output.toStdString();

    // The program on the server: the set restored into the client the script brought.
    odbc.cconnstring = scratch.connectionString();
    ASSERT_TRUE(odbc.connect()) << odbc.connection().lastError().toStdString();
    dataHooks().serverOdbc = &odbc;
    ctx.setServerMode(true);
    Connection &server = odbc.connection();
    EXPECT_EQ(server.selectValue(QStringLiteral("SELECT name FROM sysman WHERE mannr = 1")).toString(),
              QStringLiteral("Kita Győző"));
    prompter.expectConfirm(QStringLiteral("Datenrücksicherung"), true);
    xrestore r;
    r.selectbackups = [](xrestore &x) {
        for (BackupRow &row : x.abackups) {
            row.chosen = true;
            row.mannr = 1;
        }
        return int(x.abackups.size());
    };
    ASSERT_TRUE(r.restore(set)) << prompter.messages().join(u'\n').toStdString();
    // The names outside Latin-1 stand on the server as their UTF-8 bytes: a value read back
    // through the same driver would look right even where both ways converted alike.
    const struct
    {
        const char *sql;
        const char *value;
    } names[] = {
        {"SELECT HEX(name) FROM sysman WHERE mannr = 1", "Kita Győző"},
        {"SELECT HEX(concat(vorname, ' ', name)) FROM adressen WHERE adrnr = 101 AND mnr = 1", "Ayşe Öztürk"},
        {"SELECT HEX(kontoinh) FROM adressen WHERE adrnr = 101 AND mnr = 1", "Ayşe Öztürk"},
        {"SELECT HEX(vorname) FROM kind WHERE kindnr = 1 AND mnr = 1", "Łukasz"}};
    for (const auto &n : names)
        EXPECT_EQ(server.selectValue(QString::fromLatin1(n.sql)).toString().toUpper().toStdString(),
                  QByteArray(n.value).toHex().toUpper().toStdString())
            << n.sql << " (" << n.value << ")";

    // Billed there: the debits the local tables make for this month.
    EXPECT_EQ(bill(), QStringLiteral("9 Lastschriften und eine Gutschrift wurden angelegt!"));
    QueryResult debits;
    ASSERT_TRUE(server.query(
        QStringLiteral("SELECT zahlart, count(*), CAST(sum(betrag) * 100 AS SIGNED) FROM szahlung "
                       "WHERE mnr = 1 GROUP BY zahlart ORDER BY 1"),
        {}, debits));
    QStringList rows;
    for (const QList<Value> &row : debits.rows)
        rows << row.at(0).toString() + u'|' + row.at(1).toString() + u'|' + row.at(2).toString();
    EXPECT_EQ(rows, (QStringList{QStringLiteral("L|9|173250"), QStringLiteral("U|1|5000")}))
        << rows.join(u';').toStdString();
    // Her debit among them.
    EXPECT_EQ(
        server
            .selectValue(QStringLiteral("SELECT count(*) FROM szahlung WHERE mnr = 1 AND zahlart = 'L' AND "
                                        "name LIKE ?"),
                         {Value(QStringLiteral("%Öztürk%"))})
            .toInt(),
        1);
}

} // namespace
} // namespace kita::test
