/*
 * Runs the data services that installData plugs into an xapplication: client settings, input
 * defaults, locks and message texts. The fixture builds the application on temporary folders with
 * a scripted prompter and a fixed clock, and its login step opens a session and creates the tables
 * the services read. The tests look at the program before start(), after it and after release(),
 * and at a login that fails. Opening the services on a read-only database and settling an
 * interrupted restore are driven directly.
 */
#include "app/xapplication.h"
#include "data/boenv.h"
#include "data/clientschema.h"
#include "data/clientswap.h"
#include "data/dataservices.h"
#include "data/lock.h"
#include "data/pdef.h"
#include "data/session.h"
#include "data/sqliteconnection.h"
#include "data/systables.h"
#include "support/clientfixture.h"
#include "support/initestaccess.h"
#include "util/hookregistry.h"
#include "util/messages.h"

#include <QDir>
#include <QFileInfo>
#include <optional>

namespace kita::test {
namespace {

// The program's application object, started the way the program starts it: the
// client login opens the client's data (client 5, user 7) and the data services
// are plugged in after it.
class DataServicesTest : public ::testing::Test
{
protected:
    // The login lambda runs only inside start(), so a test that never calls it works with an
    // application that has no open session. installData comes last, when the login step it has to
    // follow is already set.
    void SetUp() override
    {
        prompter.allowMessages();
        ASSERT_TRUE(QDir().mkpath(dir.path() + QStringLiteral("/app")));
        ASSERT_TRUE(QDir::setCurrent(dir.path() + QStringLiteral("/app")));
        app.emplace();
        appGuard.emplace(&*app);
        globalsGuard.emplace(&app->globals);
        app->clock = [this] { return now; };
        ASSERT_TRUE(app->prepair());
        app->steps.manlogin = [this] {
            if (!session.open(dir.path() + QStringLiteral("/client"), dir.path() + QStringLiteral("/system")))
                return false;
            session.makeCurrent();
            app->nmannr = 5;
            app->cmanid = QStringLiteral("K05");
            app->nusernr = 7;
            setBoUser(7, QStringLiteral("anna"));
            return createSystemTables(session.connection()) &&
                   createClientTable(session.connection(), QStringLiteral("block")) &&
                   session.connection().exec(QStringLiteral(
                       "INSERT INTO sys.sysuse (usernr, name, fullname) VALUES (7, 'anna', 'Anna Alt')"));
        };
        installData(*app);
    }
    // The current session is cleared while the session member still exists, and both guards go
    // before the application because they were given pointers into it. The old working directory
    // is back before TempDir is destroyed.
    void TearDown() override
    {
        setCurrentSession(nullptr);
        globalsGuard.reset();
        appGuard.reset();
        app.reset();
        QDir::setCurrent(previous);
    }

    Connection &db() { return session.connection(); }

    ScopedHooks hooks;
    TempDir dir;
    QString previous = QDir::currentPath();
    ScriptedPrompter prompter;
    ScopedPrompter scopedPrompter{&prompter};
    // The application's clock returns this value, so the time stored with a lock can be compared
    // exactly.
    QDateTime now{QDate(2026, 3, 2), QTime(8, 15, 0)};
    Session session;
    std::optional<xapplication> app;
    std::optional<ScopedAppContext> appGuard;
    std::optional<ScopedGlobals> globalsGuard;
};

TEST_F(DataServicesTest, BeforeTheClientIsOpenNothingIsReadStoredOrAsked)
{
    EXPECT_EQ(app->mandefstore, app->profileManDefStore());
    ASSERT_NE(app->mandefstore, nullptr);
    // With no definitions to read, the default in the last argument comes back; the next test
    // passes none and gets false.
    EXPECT_TRUE(
        iniGetbool(app->manini, QStringLiteral("Kalender"), QStringLiteral("MariaeHimmelfahrt"), true));
    // Writing has nowhere to go: the table is reported as not open.
    EXPECT_FALSE(iniSet(app->manini, QStringLiteral("Kalender"), QStringLiteral("MariaeHimmelfahrt"), false));
    ASSERT_FALSE(prompter.messages().isEmpty());
    EXPECT_TRUE(prompter.messages().first().contains(QStringLiteral("sysmpr")));
    EXPECT_FALSE(profileStoreOn());
    EXPECT_EQ(lockService(), nullptr); // the start creates the lock manager
    // A message key is shown as written, without asking for its text.
    MsgOk(QStringLiteral("_ad_noentryselected"));
    EXPECT_EQ(prompter.messages().last(), QStringLiteral("_ad_noentryselected"));
    EXPECT_TRUE(prompter.unexpected().isEmpty()) << prompter.unexpected().join(u'\n').toStdString();
}

TEST_F(DataServicesTest, StartedProgramKeepsClientSettingsLocksAndMessagesInTheDatabase)
{
    ASSERT_TRUE(app->start());

    // The service tables are there and the input defaults are on.
    EXPECT_TRUE(db().tableExists(QStringLiteral("profile"), QString::fromLatin1(Session::kSystemSchema)));
    EXPECT_TRUE(profileStoreOn());
    setdefaultinputvalue(QStringLiteral("txtort"), QStringLiteral("frmkind"), Value(QStringLiteral("Cham")));
    EXPECT_EQ(getdefaultinputtext(QStringLiteral("txtort"), QStringLiteral("frmkind")),
              QStringLiteral("Cham"));

    // manini reads and writes the active client's definitions.
    EXPECT_FALSE(iniGetbool(app->manini, QStringLiteral("Kalender"), QStringLiteral("MariaeHimmelfahrt")));
    EXPECT_TRUE(iniSet(app->manini, QStringLiteral("Kalender"), QStringLiteral("MariaeHimmelfahrt"), true));
    EXPECT_TRUE(iniGetbool(app->manini, QStringLiteral("Kalender"), QStringLiteral("MariaeHimmelfahrt")));
    // Section and key are joined with a dot in defkey, true is stored as 1, and mnr is the client
    // number 5 set at login.
    EXPECT_EQ(
        db().selectValue(QStringLiteral("SELECT mnr || '|' || defgroup || '|' || defkey || '|' || deftext "
                                        "FROM sys.sysmpr"))
            .toString(),
        QStringLiteral("5|INI|Kalender.MariaeHimmelfahrt|1"));
    // Client 3 has no row of its own and gets false although client 5 has stored true. The number
    // is set back so that the rest runs for client 5.
    app->nmannr = 3;
    EXPECT_FALSE(iniGetbool(app->manini, QStringLiteral("Kalender"), QStringLiteral("MariaeHimmelfahrt")));
    app->nmannr = 5;

    // The lock manager takes a free key; a second workstation on the same data finds it held.
    ASSERT_EQ(lockService(), &applicationLock());
    EXPECT_TRUE(lockService()->set(QStringLiteral("BA202603")));
    {
        // User 8 replaces user 7 while the second session is current, so the lock belongs to
        // someone else. The holder's name is the fullname from the sysuse row that the login
        // inserted for user 7. The block ends the ScopedSession before the key is freed through
        // the first session.
        Session second;
        ASSERT_TRUE(second.open(session.clientFolder(), session.systemFolder()));
        ScopedSession use(&second);
        setBoUser(8);
        xlock other;
        EXPECT_FALSE(other.set(QStringLiteral("BA202603"), QString(), true));
        EXPECT_EQ(other.clockuser, QStringLiteral("Anna Alt"));
        EXPECT_EQ(other.dlockdate, now);
        setBoUser(7);
    }
    lockService()->free(QStringLiteral("BA202603"));
    EXPECT_FALSE(applicationLock().islocked(QStringLiteral("BA202603")));

    // A "_key" message shows the stored text with its expressions evaluated; a key
    // without text is asked for and, when none is given, shows as written.
    SetPDef(QStringLiteral("ad_noentryselected"), QStringLiteral("msg"),
            QStringLiteral("Bitte wählen Sie einen der <gnlfdnr + 1> Einträge aus."));
    // The stored text holds <gnlfdnr + 1>, so 2 shows as 3. Its key was stored in small letters
    // without the underscore, and the message still finds it.
    app->globals.gnlfdnr = 2;
    // One empty answer is scripted, for the missing text of _ad_fehlt.
    prompter.expectInput(QString(), QString());
    MsgOk(QStringLiteral("_AD_NoEntrySelected"));
    MsgErr(QStringLiteral("_ad_fehlt"));
    EXPECT_EQ(prompter.messages(), (QStringList{QStringLiteral("Bitte wählen Sie einen der 3 Einträge aus."),
                                                QStringLiteral("_ad_fehlt")}));
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();

    // Closing the client's data ends the input defaults.
    app->release();
    EXPECT_FALSE(profileStoreOn());
}

TEST_F(DataServicesTest, WithoutItsTableTheInputDefaultsStayOffAndTheUserIsTold)
{
    ASSERT_TRUE(session.open(dir.path() + QStringLiteral("/client"), dir.path() + QStringLiteral("/system")));
    session.makeCurrent();
    // SQLite refuses writes on this connection from here on, so the missing profile table cannot
    // be created when the services open.
    ASSERT_TRUE(db().exec(QStringLiteral("PRAGMA query_only = 1")));
    EXPECT_TRUE(openDataServices()); // the start goes on
    EXPECT_FALSE(profileStoreOn());
    EXPECT_EQ(prompter.messages(),
              QStringList{QStringLiteral("Die Tabelle 'PROFILE' ist in der Systemdatenbank nicht enthalten!\n"
                                         "Es können daher keine Feldvorbelegungen gesetzt werden.")});
}

// The failed login stops start() before a lock manager exists, yet release() still runs closedb
// afterwards, so the trace reads login, closedb.
TEST_F(DataServicesTest, StepsPluggedInBeforeRunFirstAndAFailingLoginEndsTheStart)
{
    QStringList trace;
    xapplication other;
    ScopedAppContext guard(&other);
    other.steps.manlogin = [&trace] {
        trace << QStringLiteral("login");
        return false;
    };
    other.steps.closedb = [&trace] { trace << QStringLiteral("closedb"); };
    installData(other);
    ASSERT_TRUE(other.prepair());
    EXPECT_FALSE(other.start());
    EXPECT_EQ(lockService(), nullptr);
    other.release();
    EXPECT_EQ(trace, (QStringList{QStringLiteral("login"), QStringLiteral("closedb")}));
    EXPECT_FALSE(profileStoreOn());
}

// Each case has one row in the live file and two in the copy under restore.tmp, so the row count
// tells which file won: with the mark the copy replaces the live data and 2 rows remain, without
// it the copy is dropped and 1 remains.
TEST_F(DataServicesTest, StartSettlesARestoreCutOffInAClientFolderBeforeAnyClientIsOpened)
{
    const struct
    {
        bool marked;  // the copy had committed
        int expected; // rows of the client's table after the start
    } cases[] = {{true, 2}, {false, 1}};
    int n = 0;
    for (const auto &c : cases) {
        // Each case gets its own folder, K1 then K2, because VACUUM INTO needs a target that does
        // not exist yet or is empty.
        const QString folder = dir.path() + QStringLiteral("/daten/K%1").arg(++n);
        ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/restore.tmp")));
        {
            // Both connections close at the end of this block, before the step has to move or
            // delete their files.
            SqliteConnection live;
            ASSERT_TRUE(live.open(folder + QStringLiteral("/DIDI.db")));
            ASSERT_TRUE(live.exec(QStringLiteral("CREATE TABLE t (x INTEGER)")));
            ASSERT_TRUE(live.exec(QStringLiteral("INSERT INTO t VALUES (1)")));
            ASSERT_TRUE(live.exec(QStringLiteral("VACUUM main INTO ?"),
                                  {Value(folder + QStringLiteral("/restore.tmp/DIDI.db"))}));
            SqliteConnection copy;
            ASSERT_TRUE(copy.open(folder + QStringLiteral("/restore.tmp/DIDI.db")));
            ASSERT_TRUE(copy.exec(QStringLiteral("INSERT INTO t VALUES (2)")));
            if (c.marked) {
                ASSERT_TRUE(clientswap::mark(copy));
            }
        }
        app->cdatapath = QDir::toNativeSeparators(dir.path() + QStringLiteral("/daten/"));
        ASSERT_TRUE(app->steps.setdatabasemode());
        EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/restore.tmp"))) << c.marked;
        SqliteConnection after;
        ASSERT_TRUE(after.open(folder + QStringLiteral("/DIDI.db")));
        EXPECT_EQ(after.selectValue(QStringLiteral("SELECT count(*) FROM t")).toInt(), c.expected)
            << c.marked;
    }
}

} // namespace
} // namespace kita::test
