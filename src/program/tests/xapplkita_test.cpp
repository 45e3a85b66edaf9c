#include "data/boenv.h"
#include "data/clienthold.h"
#include "data/clientschema.h"
#include "data/session.h"
#include "data/sqliteconnection.h"
#include "program/xapplkita.h"
#include "support/backupfixture.h"
#include "support/initestaccess.h"
#include "users/xuser.h"
#include "util/scriptedprompter.h"

#include <QDir>

using namespace kita;
using namespace kita::test;

namespace {

const QString kAllgemein = QStringLiteral("Allgemein");

// The program's application object over an installation with one client, the day
// fixed, without a start.
class AppKitaTest : public ::testing::Test
{
protected:
    TempDir dir;
    QString home = dir.path() + QStringLiteral("/inst");
    Installation inst{home, home};
    SimpleContext ctx;
    xapplkita app;
    QString previousPerms = currentUser().cperms;

    void SetUp() override
    {
        {
            ScopedAppContext scoped(&ctx);
            ASSERT_TRUE(inst.addClient(1, QStringLiteral("KITA1"), QStringLiteral("Kita Sonnenschein")));
        }
        const auto folder = [](const QString &f) { return normalizeFolder(f); };
        app.capppath = app.cuserpath = app.cnetpath = app.cdatapath = folder(home);
        app.csyspath = app.csysinipath = app.cgrouppath = folder(inst.systemDir());
        app.ctmppath = folder(home + QStringLiteral("/temp"));
        app.clock = [] { return QDateTime(QDate(2025, 10, 6), QTime(8, 0)); };
        // No sets in this test: only the per-client step.
        iniSet(app.groupini, kAllgemein, QStringLiteral("AutoBackup"), QStringLiteral("OFF"));
        setChild(false);
    }
    void TearDown() override { currentUser().cperms = previousPerms; }

    QString clientDb() const { return inst.clientDir(QStringLiteral("KITA1")) + QStringLiteral("/DIDI.db"); }
    // A child admitted in September and not yet marked active.
    void setChild(bool aktiv)
    {
        SqliteConnection c;
        ASSERT_TRUE(c.open(clientDb()));
        ASSERT_TRUE(c.exec("DELETE FROM kind"));
        ASSERT_TRUE(c.exec("INSERT INTO kind (kindnr, aufndat, austrdat, aktiv, mnr) VALUES (1, ?, ?, ?, 1)",
                           {Value(QDate(2025, 9, 1)), Value(QDate()), Value(aktiv)}));
    }
    bool childActive() const
    {
        SqliteConnection c;
        return c.open(clientDb()) && c.selectValue("SELECT aktiv FROM kind", {}, Value()).toBool();
    }
    QString lastStart() const { return iniGet(app.groupini, kAllgemein, QStringLiteral("LetzterAufruf")); }
    void start(const QString &perms)
    {
        currentUser().cperms = perms;
        ScopedAppContext scoped(&app);
        app.afterstart();
    }
};

// A read-only user who starts first leaves the day's upkeep to the next user who may
// write; it then runs once.
TEST_F(AppKitaTest, TheDaysUpkeepRunsOnceAtTheFirstStartOfAUserWhoMayWrite)
{
    start(QStringLiteral("ZREPORT"));
    EXPECT_TRUE(app.lfirststart);
    EXPECT_EQ(lastStart(), QString());
    EXPECT_FALSE(childActive());

    start(QString());
    EXPECT_TRUE(app.lfirststart);
    EXPECT_EQ(lastStart(), QStringLiteral("06.10.2025"));
    EXPECT_TRUE(childActive());

    // Later starts of the day do nothing more.
    setChild(false);
    start(QString());
    EXPECT_FALSE(app.lfirststart);
    EXPECT_FALSE(childActive());
    start(QStringLiteral("ZREPORT"));
    EXPECT_FALSE(app.lfirststart);
    EXPECT_FALSE(childActive());
}

TEST_F(AppKitaTest, BatchStartsLeaveTheDayAndSetTheModules)
{
    xapplkita batch(QStringLiteral("backup:"));
    batch.cgrouppath = batch.csyspath = batch.csysinipath = app.cgrouppath;
    batch.clock = app.clock;
    iniSet(batch.sysini, QStringLiteral("Daten"), QStringLiteral("Essen"), QStringLiteral("ON"));
    iniSet(batch.groupini, kAllgemein, QStringLiteral("DienstPlan"), QStringLiteral("OFF"));
    ScopedAppContext scoped(&batch);
    batch.afterstart();
    EXPECT_EQ(lastStart(), QString());
    EXPECT_FALSE(childActive());
    EXPECT_TRUE(batch.lessen);
    EXPECT_FALSE(batch.ldienstplan);
    EXPECT_TRUE(batch.ltasks);
    EXPECT_TRUE(batch.lrechnungen);
    EXPECT_TRUE(batch.option(QStringLiteral("LEssen")).toBool());
    EXPECT_FALSE(batch.option(QStringLiteral("ldienstplan")).toBool());
}

TEST_F(AppKitaTest, TheDefaultExportFolderIsASetting)
{
    EXPECT_FALSE(app.defaultexportpath().isEmpty());
    iniSet(app.sysini, kAllgemein, QStringLiteral("StandardExportPfad"), home + QStringLiteral("/export"));
    EXPECT_EQ(app.defaultexportpath(), normalizeFolder(home + QStringLiteral("/export")));
    // The group's own folder wins; this installation keeps group and system in one ini,
    // so a group folder of its own shows it.
    app.cgrouppath = normalizeFolder(home + QStringLiteral("/gruppe"));
    QDir().mkpath(app.cgrouppath);
    iniSet(app.groupini, kAllgemein, QStringLiteral("StandardExportPfad"), QStringLiteral("ausgabe"));
    EXPECT_EQ(app.defaultexportpath(), normalizeFolder(app.capppath + QStringLiteral("ausgabe")));
}

} // namespace

namespace {

// The user's document folder gets the program's base documents it lacks, and the
// standard templates of the installation replace its own.
TEST_F(AppKitaTest, TheUsersDocumentFolderGetsTheBaseDocuments)
{
    const auto write = [](const QString &file, const QByteArray &text) {
        QDir().mkpath(QFileInfo(file).path());
        QFile f(file);
        return f.open(QIODevice::WriteOnly) && f.write(text) == text.size();
    };
    const auto read = [](const QString &file) {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("missing");
    };
    app.cuserpath = normalizeFolder(home + QStringLiteral("/benutzer"));
    app.cstandarddoctemplatepath = normalizeFolder(home + QStringLiteral("/vorlagen"));
    const QString appdocs = home + QStringLiteral("/docs/");
    const QString userdocs = home + QStringLiteral("/benutzer/docs/");
    ASSERT_TRUE(write(appdocs + QStringLiteral("Rechnung.doc"), "Programm"));
    ASSERT_TRUE(write(appdocs + QStringLiteral("list.dot"), "Programm"));
    ASSERT_TRUE(write(userdocs + QStringLiteral("list.dot"), "eigene"));
    ASSERT_TRUE(write(home + QStringLiteral("/vorlagen/Brief.odt"), "Vorlage"));
    ASSERT_TRUE(write(userdocs + QStringLiteral("Brief.odt"), "alt"));

    ScriptedPrompter prompter; // no message: sources that are missing are not reported
    ScopedPrompter scoped(&prompter);
    app.validatefiles();
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
    EXPECT_EQ(read(userdocs + QStringLiteral("Rechnung.doc")), QByteArray("Programm"));
    EXPECT_EQ(read(userdocs + QStringLiteral("list.dot")), QByteArray("eigene"));
    EXPECT_EQ(read(userdocs + QStringLiteral("Brief.odt")), QByteArray("Vorlage"));
    EXPECT_FALSE(QFileInfo::exists(userdocs + QStringLiteral("Beitraege.xlsx")));
}

} // namespace

namespace {

// The day's backup goes through the client manager, over every client of the user's
// group; the change log says it was done only when every client was backed up, else
// the clients left out are named.
TEST_F(AppKitaTest, TheDaysBackupCoversEveryClientOrNamesTheOneHeldElsewhere)
{
    // A second client beside it (the fixture's memberships number from one).
    {
        ScopedAppContext scoped(&ctx);
        ASSERT_TRUE(data_create_db(inst.clientDir(QStringLiteral("KITA2"))));
        SqliteConnection s;
        ASSERT_TRUE(s.open(inst.systemDir() + QStringLiteral("/DIDI.db")));
        ASSERT_TRUE(
            s.exec("INSERT INTO sysman (mannr, id, einrichtng) VALUES (2, 'KITA2', 'Kita Regenbogen')"));
        ASSERT_TRUE(s.exec("INSERT INTO sysmgm (idnr, mannr, mangrpnr) VALUES (2, 2, 1)"));
    }
    iniSet(app.groupini, kAllgemein, QStringLiteral("AutoBackup"), QStringLiteral("ON"));
    const QString folder = home + QStringLiteral("/sicherung");
    iniSet(app.sysini, kAllgemein, QStringLiteral("AutoBackupPfad"), folder);
    setBoChangeLogOn(true);
    ScriptedPrompter prompter;
    ScopedPrompter scopedPrompter(&prompter);
    ScopedAppContext scoped(&app);
    app.mandirectory = std::make_unique<ManClientDirectory>(*app.man, app.csyspath, app.cdatapath);
    app.man->nmannr = 1;
    ASSERT_TRUE(app.man->opendb());
    const auto sets = [&folder](const char *id) {
        return QDir(folder)
            .entryList({QStringLiteral("*-") + QString::fromLatin1(id) + QStringLiteral("-*.zip")},
                       QDir::Files)
            .size();
    };
    const auto logged = [this](const char *title) {
        SqliteConnection c;
        return c.open(inst.systemDir() + QStringLiteral("/DIDI.db"))
                   ? c.selectValue(
                          QStringLiteral("SELECT count(*) FROM chlog WHERE type = 'BACKUP' AND value "
                                         "LIKE ?"),
                          {Value(QStringLiteral("%") + QString::fromUtf8(title) + u'%')}, Value(qint64(0)))
                         .toInt()
                   : -1;
    };

    // Another workstation holds the second client to itself.
    {
        Session other;
        ASSERT_TRUE(other.openExisting(inst.clientDir(QStringLiteral("KITA2")), inst.systemDir()));
        ASSERT_TRUE(other.clientHold().change(ClientHold::Mode::Exclusive));
        prompter.allowMessages(true);
        app.aktualisieremandanten();
    }
    EXPECT_EQ(sets("KITA1"), 1);
    EXPECT_EQ(sets("KITA2"), 0);
    EXPECT_TRUE(prompter.messages().contains(
        QStringLiteral("Die automatische Tagessicherung konnte für folgende Mandanten nicht ausgeführt "
                       "werden:\nKita Regenbogen")))
        << prompter.messages().join(u'\n').toStdString();
    EXPECT_EQ(logged("Gesamtbackup ausgeführt"), 0);
    EXPECT_EQ(logged("Tagessicherung unvollständig"), 1);
    EXPECT_EQ(app.nexitcode, 4);

    // The batch job "backup:" over all clients says the same and fails.
    app.nexitcode = 0;
    {
        Session other;
        ASSERT_TRUE(other.openExisting(inst.clientDir(QStringLiteral("KITA2")), inst.systemDir()));
        ASSERT_TRUE(other.clientHold().change(ClientHold::Mode::Exclusive));
        prompter.allowMessages(true);
        app.backupjob(0);
    }
    EXPECT_EQ(sets("KITA2"), 0);
    EXPECT_EQ(prompter.messages().count(
                  QStringLiteral("Die automatische Tagessicherung konnte für folgende Mandanten nicht "
                                 "ausgeführt werden:\nKita Regenbogen")),
              2);
    EXPECT_EQ(logged("Tagessicherung unvollständig"), 2);
    EXPECT_EQ(app.nexitcode, 4);
    app.nexitcode = 0;

    // Free again, both are backed up and the log says so.
    app.aktualisieremandanten();
    EXPECT_EQ(sets("KITA2"), 1);
    EXPECT_EQ(logged("Gesamtbackup ausgeführt"), 1);
    app.man->closedb();
    setBoChangeLogOn(false);
}

} // namespace
