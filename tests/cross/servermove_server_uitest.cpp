// A facility's local installation of two clients moved to the SQL server as the manual
// says, then billed there: the month's children, payers with names outside Latin-1,
// mandates, agreements, debits and the clients' settings and banks are saved locally in one
// set of all clients by the administrator's backup form, the migration script the program
// writes is run by the server's own client, the set is restored in server mode through the
// restore form into the clients the script brought, and the fee-collection assistant on the
// server makes the same direct debits the local tables would have made.

#include "admin/backup.h"
#include "admin/forms/backupforms.h"
#include "admin/hooks.h"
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
#include "support/formsettings.h"
#include "support/modalwaits.h"
#include "support/widgets.h"
#include "ui/forms/controls.h"
#include "ui/forms/xform.h"
#include "ui/formsregistry.h"
#include "ui/hooks.h"
#include "users/usertables.h"

#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace kita::test {
namespace {

// The clients of the installation as the program's backup and restore see them; the
// fixture's first client lies in the fixture's own client folder rather than under its id.
// The clients the user picks from the client list, one each time it is shown, in picks.
class InstallationClients : public LocalClientDirectory
{
public:
    QList<qint64> picks;
    qint64 choose(const QString &) override { return picks.isEmpty() ? 0 : picks.takeFirst(); }
    InstallationClients(const QString &systemFolder, const QString &dataFolder, const QString &firstFolder)
        : LocalClientDirectory(systemFolder, dataFolder), m_first(firstFolder)
    {
    }
    QList<BackupClient> clients(int group) override
    {
        QList<BackupClient> all = LocalClientDirectory::clients(group);
        for (BackupClient &c : all)
            if (c.mannr == 1)
                c.folder = m_first;
        return all;
    }

private:
    QString m_first;
};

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
        // The second client: its own database and bank beside the first's, a payer, her child,
        // its mandate and two debits of an earlier month, all with names outside Latin-1.
        ASSERT_TRUE(db().exec(QStringLiteral(
            "INSERT INTO sys.sysman (mannr, id, name, einrichtng, namedta, sepaglid, smandfrmt, einrnummer) "
            "VALUES (2, 'K02', 'Kita Şişli', 'Kita Şişli', 'Kita Sisli', 'DE98ZZZ09999999998', "
            "'DIDI-[KINDID5]-[MANDATNR]', '4712')")));
        ASSERT_TRUE(
            db().exec(QStringLiteral("INSERT INTO sys.sysmba (banknr, mannr, lfdnr, name, blz, bic, iban) "
                                     "VALUES (2, 2, 1, 'DKB', '12030000', 'BYLADEM1001', "
                                     "'DE02120300000000202051')")));
        ASSERT_TRUE(data_create_db(dir.path() + QStringLiteral("/K02")));
        {
            Session second;
            ASSERT_TRUE(second.open(dir.path() + QStringLiteral("/K02"), systemDir()))
                << second.lastError().toStdString();
            ScopedSession current(&second);
            BillingFixture rows(2);
            ASSERT_TRUE(rows.insert("adressen",
                                    {{QStringLiteral("adrnr"), Value(qint64(501))},
                                     {QStringLiteral("vorname"), Value(QStringLiteral("Gülşen"))},
                                     {QStringLiteral("name"), Value(QStringLiteral("Yılmaz"))},
                                     {QStringLiteral("kontoinh"), Value(QStringLiteral("Gülşen Yılmaz"))}}))
                << rows.error.toStdString();
            ASSERT_TRUE(rows.insert("kind", {{QStringLiteral("kindnr"), Value(qint64(51))},
                                             {QStringLiteral("vorname"), Value(QStringLiteral("Ilgın"))},
                                             {QStringLiteral("name"), Value(QStringLiteral("Yılmaz"))}}))
                << rows.error.toStdString();
            ASSERT_TRUE(rows.insert("smandat", {{QStringLiteral("smnr"), Value(qint64(601))},
                                                {QStringLiteral("kindnr"), Value(qint64(51))},
                                                {QStringLiteral("adrnr"), Value(qint64(501))}}))
                << rows.error.toStdString();
            for (qint64 n : {qint64(1), qint64(2)})
                ASSERT_TRUE(rows.insert(
                    "szahlung",
                    {{QStringLiteral("sznr"), Value(n)},
                     {QStringLiteral("name"), Value(QStringLiteral("Gülşen Yılmaz"))},
                     {QStringLiteral("iban"), Value(QStringLiteral("DE02120300000000202051"))},
                     {QStringLiteral("betrag"), Value(BillingFixture::eur(n == 1 ? "123.45" : "7.05"))},
                     {QStringLiteral("zahlart"), Value(QStringLiteral("L"))},
                     {QStringLiteral("banknr"), Value(qint64(2))},
                     {QStringLiteral("smnr"), Value(qint64(601))},
                     {QStringLiteral("verwzw"), Value(QStringLiteral("Beitrag Februar Ilgın"))}}))
                    << rows.error.toStdString();
        }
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
        uiHooks().formSettings = &settings;
        adminHooks().backupClientDirectory = &clients;
        registerBackupForms(factory);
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
    // An administrator's form opened by name and shown.
    QWidget *open(const char *name)
    {
        ManagedForm *m = factory.create(QString::fromLatin1(name), {});
        EXPECT_NE(m, nullptr) << name;
        auto *w = m ? dynamic_cast<QWidget *>(m->object()) : nullptr;
        if (w) {
            w->setAttribute(Qt::WA_DeleteOnClose);
            w->show();
        }
        return w;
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
    FormFactory factory;
    MemorySettings settings;
    InstallationClients clients{systemDir(), dir.path(), clientDir()};
};

TEST_F(MoveToServer, TheMovedInstallationBillsTheSameDebitsOnTheServer)
{
    // Saved locally, as before the move: one set of all clients.
    const QString dest = dir.path() + QStringLiteral("/sicherung");
    QDir().mkpath(dest);
    {
        QPointer<QWidget> backup = open("frmxmlbackup");
        ASSERT_NE(backup, nullptr);
        control<QLineEdit>(backup, QStringLiteral("txtVerzeichnis"))->setText(dest);
        control<QPushButton>(backup, QStringLiteral("cmdSichern"))->click();
        delete backup.data();
    }
    const QStringList sets = QDir(dest).entryList({QStringLiteral("DIDI-2*.zip")}, QDir::Files);
    ASSERT_EQ(sets.size(), 1) << prompter.messages().join(u'\n').toStdString();
    const QString set = dest + u'/' + sets.first();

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
    EXPECT_EQ(server.selectValue(QStringLiteral("SELECT name FROM sysman WHERE mannr = 2")).toString(),
              QStringLiteral("Kita Şişli"));
    // The set's idents name the facilities in the character set of the program's backups,
    // where these names do not fit: the administrator gives each set its client ("Mandant
    // zuordnen"), ticks both and restores them.
    prompter.expectQuestion(
        QStringLiteral("Wollen Sie die markierten Sicherungen folgender Mandanten wiederherstellen?"), true);
    prompter.expectConfirm(QStringLiteral("Datenrücksicherung"), true);
    clients.picks = {1, 2};
    QStringList shown;
    whenModal([&](QWidget *w) {
        auto *l = control<QTreeWidget>(w, QStringLiteral("lstBackups"));
        ASSERT_NE(l, nullptr);
        ASSERT_EQ(l->topLevelItemCount(), 2);
        for (int i = 0; i < l->topLevelItemCount(); ++i) {
            l->setCurrentItem(l->topLevelItem(i));
            control<QPushButton>(w, QStringLiteral("cmdZuordnen"))->click();
            shown << l->topLevelItem(i)->text(1);
        }
        control<QCheckBox>(w, QStringLiteral("chkAlle"))->setChecked(true);
        control<QPushButton>(w, QStringLiteral("cmdWiederherstellen"))->click();
    });
    {
        QPointer<QWidget> restore = open("frmxmlrestore");
        ASSERT_NE(restore, nullptr);
        control<QLineEdit>(restore, QStringLiteral("txtDatei"))->setText(set);
        control<QPushButton>(restore, QStringLiteral("cmdEinlesen"))->click();
        delete restore.data();
    }
    EXPECT_TRUE(prompter.satisfied())
        << prompter.unexpected().join(u'\n').toStdString() << prompter.pending().join(u'\n').toStdString();
    EXPECT_EQ(shown, (QStringList{QStringLiteral("Kita Győző"), QStringLiteral("Kita Şişli")}));
    EXPECT_TRUE(prompter.messages().contains(QStringLiteral("Daten wurden wiederhergestellt!")))
        << prompter.messages().join(u'\n').toStdString();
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
        {"SELECT HEX(vorname) FROM kind WHERE kindnr = 1 AND mnr = 1", "Łukasz"},
        {"SELECT HEX(name) FROM sysman WHERE mannr = 2", "Kita Şişli"},
        {"SELECT HEX(concat(vorname, ' ', name)) FROM adressen WHERE adrnr = 501 AND mnr = 2",
         "Gülşen Yılmaz"},
        {"SELECT HEX(kontoinh) FROM adressen WHERE adrnr = 501 AND mnr = 2", "Gülşen Yılmaz"},
        {"SELECT HEX(concat(vorname, ' ', name)) FROM kind WHERE kindnr = 51 AND mnr = 2", "Ilgın Yılmaz"}};
    for (const auto &n : names)
        EXPECT_EQ(server.selectValue(QString::fromLatin1(n.sql)).toString().toUpper().toStdString(),
                  QByteArray(n.value).toHex().toUpper().toStdString())
            << n.sql << " (" << n.value << ")";

    // The second client's debits, byte for byte, and nothing of the first client's among them.
    EXPECT_EQ(queryRows(server, QStringLiteral(
                                    "SELECT HEX(name), HEX(verwzw), iban, CAST(betrag * 100 AS SIGNED) FROM "
                                    "szahlung WHERE mnr = 2 ORDER BY sznr")),
              (QStringList{QString::fromLatin1(QByteArray("Gülşen Yılmaz").toHex().toUpper()) + u'|' +
                               QString::fromLatin1(QByteArray("Beitrag Februar Ilgın").toHex().toUpper()) +
                               QStringLiteral("|DE02120300000000202051|12345"),
                           QString::fromLatin1(QByteArray("Gülşen Yılmaz").toHex().toUpper()) + u'|' +
                               QString::fromLatin1(QByteArray("Beitrag Februar Ilgın").toHex().toUpper()) +
                               QStringLiteral("|DE02120300000000202051|705")}));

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
    EXPECT_TRUE(
        queryRows(server, QStringLiteral("SELECT HEX(name) FROM szahlung WHERE mnr = 1 AND zahlart = 'L'"))
            .contains(QString::fromLatin1(QByteArray("Ayşe Öztürk").toHex().toUpper())));
}

} // namespace
} // namespace kita::test
