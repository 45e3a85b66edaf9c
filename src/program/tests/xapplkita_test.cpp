#include "data/sqliteconnection.h"
#include "program/xapplkita.h"
#include "support/backupfixture.h"
#include "users/xuser.h"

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
        app.groupini.set(kAllgemein, QStringLiteral("AutoBackup"), QStringLiteral("OFF"));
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
    QString lastStart() const { return app.groupini.get(kAllgemein, QStringLiteral("LetzterAufruf")); }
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
    batch.sysini.set(QStringLiteral("Daten"), QStringLiteral("Essen"), QStringLiteral("ON"));
    batch.groupini.set(kAllgemein, QStringLiteral("DienstPlan"), QStringLiteral("OFF"));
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
    app.sysini.set(kAllgemein, QStringLiteral("StandardExportPfad"), home + QStringLiteral("/export"));
    EXPECT_EQ(app.defaultexportpath(), normalizeFolder(home + QStringLiteral("/export")));
    // The group's own folder wins; this installation keeps group and system in one ini,
    // so a group folder of its own shows it.
    app.cgrouppath = normalizeFolder(home + QStringLiteral("/gruppe"));
    QDir().mkpath(app.cgrouppath);
    app.groupini.set(kAllgemein, QStringLiteral("StandardExportPfad"), QStringLiteral("ausgabe"));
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
