// The real program on an SQL server, in this process and offscreen, as a new user meets
// it: the first login makes the administrator password and the first user in the
// server's tables, the first client comes from the client record form, a group written
// in it lands in the server's database, and a second client sees none of it.

#include "app/xapplication.h"
#include "app/xprofile.h"
#include "data/cursors.h"
#include "data/datareader.h"
#include "data/odbcconnection.h"
#include "data/serverupdate.h"
#include "data/session.h"
#include "fees/calcbbelege.h"
#include "fees/exportunit.h"
#include "program/forms/programroot.h"
#include "program/menu/commands.h"
#include "program/tests/firststartdialogs.h"
#include "sepa/xsepa.h"
#include "server/mariadbenv.h"
#include "support/atmainwindow.h"
#include "support/initestaccess.h"
#include "support/widgets.h"
#include "ui/forms/xform.h"
#include "ui/formsregistry.h"
#include "users/xuser.h"
#include "util/appcontext.h"
#include "util/scramble.h"
#include "util/scriptedprompter.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFile>
#include <QMainWindow>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace kita;
using namespace kita::test;
using namespace kita::testing;

namespace {

const QString kAdminPassword = QStringLiteral("Sonne#2026x");
const QString kPassword = QStringLiteral("Kita!Mond25");
const QString kServerPassword = QStringLiteral("kita-test");
const QString kDsn = QStringLiteral("kita-clients");

QWidget *openForm(const QString &name, const QList<Value> &params = {})
{
    formsRegistry().doform(name, params);
    QApplication::processEvents();
    for (QWidget *w : QApplication::allWidgets())
        if (auto *f = qobject_cast<xform *>(w); f && f->cname == name && f->isVisible())
            return f;
    return nullptr;
}

void newClient(QWidget *form, const QString &id, const QString &facility, const QString &name,
               const QString &town)
{
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Mandant hinzufügen"));
    typeInto(form, QStringLiteral("txtEinrichtng"), facility);
    typeInto(form, QStringLiteral("txtName"), name);
    typeInto(form, QStringLiteral("txtId"), id);
    typeInto(form, QStringLiteral("txtOrt"), town);
    clickButton(form, QStringLiteral("cmdOK"));
}

// The groups the open client sees, read as the program reads them.
QStringList groupsSeen()
{
    xdatareader dr;
    dr.setfromfields(QStringLiteral("gr"), QStringLiteral("%d\\gruppe g"), QStringLiteral("g.bez"));
    dr.setorder(QStringLiteral("g.bez"));
    QStringList out;
    QueryResult r;
    Session *s = currentSession();
    if (!s || !s->isOpen())
        return {QStringLiteral("no session")};
    // An empty result gives no cursor.
    if (!dr.read(QStringLiteral("curgruppen")))
        return out;
    if (!cursor::read(s->connection(), QStringLiteral("curgruppen"), r))
        return {QStringLiteral("not read")};
    for (const auto &row : r.rows)
        out << row.value(0).toString().trimmed();
    return out;
}

class ServerClients : public ::testing::Test
{
protected:
    void SetUp() override
    {
        KITA_REQUIRE_MARIADB(db);
        ASSERT_TRUE(dir.isValid());
        home = prepareInstallation(dir.path() + QStringLiteral("/inst"));
        ASSERT_FALSE(home.isEmpty());
        // A data source of its own that names the scratch database.
        const QString odbcIni = dir.path() + QStringLiteral("/odbc.ini");
        QFile f(odbcIni);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QStringLiteral("[%1]\nDriver=MariaDB Test\nSocket=%2\nDatabase=%3\n")
                    .arg(kDsn, mariadbSocket(), db.name())
                    .toUtf8());
        f.close();
        qputenv("ODBCINI", odbcIni.toLocal8Bit());
        // The connection settings as the settings form stores them: encrypted under the
        // installation's key.
        SimpleContext ctx;
        ctx.setOption(QStringLiteral("installationkeyfile"), home + QStringLiteral("installation.key"));
        ScopedAppContext scope(&ctx);
        xprofile sys;
        sys.cinifilename = home + QStringLiteral("system/diva.ini");
        ASSERT_TRUE(iniSet(sys, QStringLiteral("ODBC-Connection"), QStringLiteral("DSN"), Value(kDsn)));
        for (const auto &[key, value] :
             {std::pair{"Par1", QStringLiteral("localhost")}, std::pair{"Par3", QStringLiteral("kita")},
              std::pair{"Par4", kServerPassword}, std::pair{"Par5", db.name()}})
            ASSERT_TRUE(iniSet(sys, QStringLiteral("ODBC-Connection"), QString::fromLatin1(key),
                               Value(cryptord(value))));
    }
    void TearDown() override
    {
        currentUser() = xuser();
        useFixtureOdbcIni();
    }

    // The first start's dialogs as its user answers them: the passwords, the first client
    // "sonne" (with the facility number, when one is given), the region offered and the
    // bank directory skipped.
    void answerFirstStart(const QString &facilityNumber = QString())
    {
        answerFirstStartDialogs(kAdminPassword, kPassword);
        whenModalTitled(
            QStringLiteral("Mandant hinzufügen"),
            [facilityNumber](QWidget *w) {
                if (!facilityNumber.isEmpty())
                    typeInto(w, QStringLiteral("txtEinrnummer"), facilityNumber);
                newClient(w, QStringLiteral("sonne"), QStringLiteral("Kita Sonnenschein"),
                          QStringLiteral("Kindergarten Sonnenschein"), QStringLiteral("Passau"));
            },
            1500);
        whenModalTitled(
            QStringLiteral("Gebietsversion auswählen"),
            [](QWidget *w) { clickButton(w, QStringLiteral("cmdOK")); }, 1500);
        prompter.expectChoice(QStringLiteral("Das Bankleitzahlenverzeichnis ist leer"), QStringLiteral("S"));
    }
    QString start(std::function<void()> act = {})
    {
        QString caption;
        ProgramRoot root(true);
        ScopedPrompter scoped(&prompter);
        atTheMainWindow(act, &caption);
        EXPECT_EQ(root.run(home, QString(), QString()), 0);
        EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
        return caption;
    }
    // Rows of a query on the server through a connection of the test's own.
    QStringList serverRows(const QString &sql)
    {
        OdbcConnection c;
        QStringList out;
        QueryResult r;
        if (!c.open(db.connectionString()) || !c.query(sql, {}, r))
            return {QStringLiteral("failed: ") + c.lastError()};
        for (const auto &row : r.rows) {
            QStringList cells;
            for (const Value &v : row)
                cells << v.toString().trimmed();
            out << cells.join(u'|');
        }
        return out;
    }

    ScratchDatabase db{QStringLiteral("clients")};
    QTemporaryDir dir;
    QString home;
    ScriptedPrompter prompter;
};

} // namespace

TEST_F(ServerClients, FirstLoginFirstClientAndItsRecordsLandOnTheServerKeptApartFromTheSecond)
{
    answerFirstStart();
    QStringList seen;
    const QString caption = start([this, &seen] {
        // A group of the first client, through its record form.
        QWidget *form = openForm(QStringLiteral("demgruppe"), {Value(QStringLiteral("~NEW~"))});
        ASSERT_NE(form, nullptr);
        typeInto(form, QStringLiteral("txtBez"), QStringLiteral("Bären"));
        clickButton(form, QStringLiteral("cmdOK"));
        seen << groupsSeen().join(u',');
        // A second client from the client list.
        whenModalTitled(QStringLiteral("Mandant hinzufügen"), [](QWidget *w) {
            newClient(w, QStringLiteral("regen"), QStringLiteral("Kita Regenbogen"),
                      QStringLiteral("Kinderhaus Regenbogen"), QStringLiteral("Straubing"));
        });
        QWidget *list = openForm(QStringLiteral("dsfsysman"));
        ASSERT_NE(list, nullptr);
        clickButton(list, QStringLiteral("cmdNew"));
        // The File menu's client change: each client sees its own groups only.
        for (const QString &facility :
             {QStringLiteral("Kita Regenbogen"), QStringLiteral("Kita Sonnenschein")}) {
            whenModalTitled(QStringLiteral("Mandant auswählen"), [facility](QWidget *w) {
                auto *rows = control<QTreeWidget>(w, QStringLiteral("lstMandanten"));
                const QList<QTreeWidgetItem *> found = rows->findItems(facility, Qt::MatchExactly, 0);
                ASSERT_EQ(found.size(), 1);
                rows->setCurrentItem(found.first());
                clickButton(w, QStringLiteral("cmdOK"));
            });
            commandRegistry().run(QStringLiteral("changemandant"));
            seen << groupsSeen().join(u',');
        }
    });
    EXPECT_TRUE(caption.endsWith(QStringLiteral("Kindergarten Sonnenschein, Passau (sonne)")))
        << caption.toStdString();
    EXPECT_EQ(seen, QStringList({QStringLiteral("Bären"), QString(), QStringLiteral("Bären")}))
        << seen.join(u'/').toStdString();

    // What the server holds, read through a connection of its own.
    EXPECT_EQ(serverRows(QStringLiteral("SELECT name, fullname FROM sysuse")),
              QStringList{QStringLiteral("anna|Anna Beispiel")});
    EXPECT_EQ(serverRows(QStringLiteral("SELECT mannr, id, einrichtng FROM sysman ORDER BY mannr")),
              QStringList(
                  {QStringLiteral("1|sonne|Kita Sonnenschein"), QStringLiteral("2|regen|Kita Regenbogen")}));
    EXPECT_EQ(serverRows(QStringLiteral("SELECT bez, mnr FROM gruppe")),
              QStringList{QStringLiteral("Bären|1")});
    // No client database of its own on the workstation, and the server password nowhere
    // in clear.
    EXPECT_FALSE(QFile::exists(home + QStringLiteral("sonne/DIDI.db")));
    for (const QString &ini : {QStringLiteral("diva.ini"), QStringLiteral("system/diva.ini")}) {
        QFile f(home + ini);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_FALSE(f.readAll().contains(kServerPassword.toUtf8())) << ini.toStdString();
    }

    // The next start logs in against the server's users and opens the client chosen.
    whenModal([](QWidget *w) {
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Benutzeranmeldung"));
        typeInto(w, QStringLiteral("txtName"), QStringLiteral("anna"));
        typeInto(w, QStringLiteral("txtPasswort"), kPassword, After::Stay);
        clickButton(w, QStringLiteral("cmdOK"));
    });
    whenModalTitled(QStringLiteral("Mandant auswählen"), [](QWidget *w) {
        auto *rows = control<QTreeWidget>(w, QStringLiteral("lstMandanten"));
        const QList<QTreeWidgetItem *> found =
            rows->findItems(QStringLiteral("Kita Regenbogen"), Qt::MatchExactly, 0);
        ASSERT_EQ(found.size(), 1);
        rows->setCurrentItem(found.first());
        clickButton(w, QStringLiteral("cmdOK"));
    });
    EXPECT_TRUE(start().endsWith(QStringLiteral("Kinderhaus Regenbogen, Straubing (regen)")));
    EXPECT_EQ(serverRows(QStringLiteral("SELECT count(*) FROM chlog WHERE type = 'LOGIN'")),
              QStringList{QStringLiteral("2")});
}

// On the server, too, the title bar names the facility number changed in the client
// list's record form at once and at the next start.
TEST_F(ServerClients, TheTitleBarFollowsTheFacilityNumberChangedInTheClientList)
{
    answerFirstStart(QStringLiteral("09 187 100"));
    QString changed;
    const QString first = start([this, &changed] {
        QWidget *list = openForm(QStringLiteral("dsfsysman"));
        ASSERT_NE(list, nullptr);
        prompter.expectQuestion(QStringLiteral("Sie haben keine Auswahlkriterien angegeben!"), true);
        clickButton(list, QStringLiteral("cmdSearch"));
        auto *rows = control<QAbstractItemView>(list, QStringLiteral("lstList"));
        ASSERT_NE(rows, nullptr);
        ASSERT_EQ(rows->model()->rowCount(), 1);
        rows->setCurrentIndex(rows->model()->index(0, 0));
        whenModalTitled(QStringLiteral("Mandant bearbeiten"), [](QWidget *w) {
            typeInto(w, QStringLiteral("txtEinrnummer"), QStringLiteral("09 187 111"));
            clickButton(w, QStringLiteral("cmdOK"));
        });
        clickButton(list, QStringLiteral("cmdDsEdit"));
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<QMainWindow *>(w) && w->isVisible())
                changed = w->windowTitle();
        clickButton(list, QStringLiteral("cmdClose"));
    });
    const QString tail = QStringLiteral(" - Kindergarten Sonnenschein, Passau (sonne)");
    EXPECT_TRUE(changed.endsWith(QStringLiteral(" - 09187111") + tail)) << changed.toStdString();
    EXPECT_TRUE(first.endsWith(QStringLiteral(" - 09187111") + tail)) << first.toStdString();
    EXPECT_EQ(serverRows(QStringLiteral("SELECT einrnummer FROM sysman")),
              QStringList{QStringLiteral("09 187 111")});

    whenModal([](QWidget *w) {
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Benutzeranmeldung"));
        typeInto(w, QStringLiteral("txtName"), QStringLiteral("anna"));
        typeInto(w, QStringLiteral("txtPasswort"), kPassword, After::Stay);
        clickButton(w, QStringLiteral("cmdOK"));
    });
    const QString next = start();
    EXPECT_TRUE(next.endsWith(QStringLiteral(" - 09187111") + tail)) << next.toStdString();
    // And at the start after it: the title read when the main window first shows.
    whenModal([](QWidget *w) {
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Benutzeranmeldung"));
        typeInto(w, QStringLiteral("txtName"), QStringLiteral("anna"));
        typeInto(w, QStringLiteral("txtPasswort"), kPassword, After::Stay);
        clickButton(w, QStringLiteral("cmdOK"));
    });
    QString atStart;
    const QString third = start([&atStart] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<QMainWindow *>(w) && w->isVisible())
                atStart = w->windowTitle();
    });
    EXPECT_TRUE(atStart.endsWith(QStringLiteral(" - 09187111") + tail)) << atStart.toStdString();
    EXPECT_TRUE(third.endsWith(QStringLiteral(" - 09187111") + tail)) << third.toStdString();
}

// A start on a login its administrator gave no right to change or index the tables (ALTER,
// INDEX), on a database that lacks a column of the runs: the start says once that the database
// could not be brought to the program's layout, and until then the billing run's record, the
// SEPA run and the export refuse in the same words, writing nothing.
TEST_F(ServerClients, AfterAStartThatCouldNotRepairTheDatabaseTheBillingAndTheSepaRunRefuse)
{
    answerFirstStart();
    start();
    if (HasFailure())
        return;

    OdbcConnection admin;
    ASSERT_TRUE(admin.open(db.connectionString())) << admin.lastError().toStdString();
    ASSERT_TRUE(admin.exec(QStringLiteral("ALTER TABLE blauf DROP COLUMN expzahler")))
        << admin.lastError().toStdString();
    const QString login = QStringLiteral("kt_ohne_%1").arg(QCoreApplication::applicationPid());
    admin.exec(QStringLiteral("DROP USER IF EXISTS '%1'@'localhost'").arg(login));
    ASSERT_TRUE(
        admin.exec(QStringLiteral("CREATE USER '%1'@'localhost' IDENTIFIED BY 'ohne-Recht-1'").arg(login)))
        << admin.lastError().toStdString();
    ASSERT_TRUE(
        admin.exec(QStringLiteral("GRANT SELECT, INSERT, UPDATE, DELETE, CREATE, DROP, CREATE TEMPORARY "
                                  "TABLES, LOCK TABLES ON %1.* TO '%2'@'localhost'")
                       .arg(db.name(), login)))
        << admin.lastError().toStdString();
    {
        SimpleContext ctx;
        ctx.setOption(QStringLiteral("installationkeyfile"), home + QStringLiteral("installation.key"));
        ScopedAppContext scope(&ctx);
        xprofile sys;
        sys.cinifilename = home + QStringLiteral("system/diva.ini");
        for (const auto &[key, value] :
             {std::pair{"Par3", login}, std::pair{"Par4", QStringLiteral("ohne-Recht-1")}})
            ASSERT_TRUE(iniSet(sys, QStringLiteral("ODBC-Connection"), QString::fromLatin1(key),
                               Value(cryptord(value))));
    }
    const QString runs = QStringLiteral("SELECT count(*) FROM blauf");
    const QStringList runsBefore = serverRows(runs);

    whenModal([](QWidget *w) {
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Benutzeranmeldung"));
        typeInto(w, QStringLiteral("txtName"), QStringLiteral("anna"));
        typeInto(w, QStringLiteral("txtPasswort"), kPassword, After::Stay);
        clickButton(w, QStringLiteral("cmdOK"));
    });
    // Told by the start, and by the SEPA run.
    for (int told = 0; told < 2; ++told)
        prompter.expectMessage(QStringLiteral("konnte nicht auf den Stand dieses Programms gebracht werden"));
    QString refusal, billing, exporting;
    qsizetype toldBeforeSepa = 0;
    QStringList toldBySepa;
    start([&] {
        refusal = layoutRefusal();
        // The run record the billing writes first, the export's unit, and the SEPA run.
        bocalcbbelege calc;
        EXPECT_EQ(calc.writenewblauf(billing), 0);
        ExportUnit unit;
        EXPECT_FALSE(unit.begin(exporting, false));
        toldBeforeSepa = prompter.messages().size();
        xsepa sepa;
        sepa.dosepa();
        toldBySepa = prompter.messages().mid(toldBeforeSepa);
    });
    admin.exec(QStringLiteral("DROP USER IF EXISTS '%1'@'localhost'").arg(login));
    setLayoutRefusal(QString());

    EXPECT_TRUE(
        refusal.startsWith(QStringLiteral("Die Datenbank auf dem SQL-Server konnte nicht auf den Stand "
                                          "dieses Programms gebracht werden: der Anmeldung des "
                                          "Programms am SQL-Server fehlt das Recht ALTER.")))
        << refusal.toStdString();
    EXPECT_EQ(prompter.messages().mid(0, toldBeforeSepa).count(refusal), 1)
        << prompter.messages().join(QStringLiteral("\n---\n")).toStdString();
    EXPECT_EQ(billing, refusal);
    EXPECT_EQ(exporting, refusal);
    EXPECT_EQ(toldBySepa, QStringList{refusal});
    EXPECT_EQ(serverRows(runs), runsBefore);
}
