// The Little Bird sync of a record without child or contract id on either store, the
// client's SQLite files or the private MariaDB server, in a child process killed at each
// crash point of the set's run: the child is there with its link and message or not at
// all, and the syncs after it, run twice, end with the one child.

#include "data/boenv.h"
#include "data/clientschema.h"
#include "data/hooks.h"
#include "data/odbc.h"
#include "portalpeer/tests/peerfixture.h"
#include "portals/connprofile.h"
#include "portals/littlebirdportal.h"
#include "portals/portalhooks.h"
#include "portals/portallink.h"
#include "server/backendfixture.h"
#include "support/initestaccess.h"
#include "support/pagewrites.h"
#include "users/usertables.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

namespace kita::test {
namespace {

// The parent test prepares a store and an installation folder, then starts its own program again
// as a child that runs a single sync, and afterwards counts the rows in the store. Parent and
// child share nothing in memory: the folder and the database name travel in environment variables,
// and prepareContext() gives both the same settings. An undisturbed sync first yields the expected
// counts. Then, for each crash step, the tables are emptied, the child is killed there, and two
// more syncs must arrive at those counts.
const QStringList kTables = {"sysman", "kind",     "portal", "portalm", "adressen",
                             "erzber", "belegung", "gruppe", "gruki",   "gemeinde"};
// What a sync writes, cleared before each kill.
const QStringList kWritten = {"kind", "portal", "portalm", "adressen", "erzber", "belegung", "gruki"};

// The folders, the ini files and the peer's authority below the installation's folder, and
// the settings of the business objects, for the test and its child alike.
void prepareContext(SimpleContext &ctx, const QString &root, xprofile &sysini, xprofile &groupini)
{
    // A fixed clock gives each child the same time as the parent, so repeated syncs do not differ
    // by date.
    ctx.setNow(QDateTime(QDate(2025, 12, 24), QTime(10, 30, 0)));
    ctx.setClient(QStringLiteral("K05"), 5);
    // The key file lies below root, so parent and child name the same one when the child reads the
    // profile that the parent stored.
    ctx.setOption(QStringLiteral("installationkeyfile"), root + QStringLiteral("/installation.key"));
    QDir().mkpath(root + QStringLiteral("/tmp"));
    QDir().mkpath(root + QStringLiteral("/exchange"));
    ctx.setPath(Folder::Tmp, root + QStringLiteral("/tmp"));
    sysini.cinifilename = root + QStringLiteral("/sys.ini");
    groupini.cinifilename = root + QStringLiteral("/group.ini");
    // The context receives pointers; the ini objects stay with the caller and must live as long as
    // the context uses them.
    ctx.setIni(IniScope::System, &sysini);
    ctx.setIni(IniScope::Group, &groupini);
    // These settings belong to the process, so the child does not inherit them and has to set them
    // itself.
    setBoUser(7, QStringLiteral("anna"), u'T');
    setBoClientGroupNumber(3);
    setBoMultipleDatabases(true);
    setBoChangeLogOn(true);
    setBoLogDataChange(false);
}

class LittleBirdCrashOnStore : public BackendFixture
{
protected:
    QStringList serverTables() const override { return serviceTables() + kTables; }
    void SetUp() override
    {
        // The catalogue must know the tables before they are created by name: the loop below
        // dereferences what table(t) finds.
        ASSERT_TRUE(registerClientSchema());
        installPortalRecords();
        registerUserTables();
        BackendFixture::SetUp();
        // A fatal failure or a skip in the base leaves only the base's SetUp, so it has to be
        // asked for here before the store is used.
        if (HasFatalFailure() || IsSkipped())
            return;
        ASSERT_GT(peerPort("littlebird"), 0) << "the portal peers are not running";
        if (!onServer()) {
            ASSERT_TRUE(createUserTables(db()));
            for (const QString &t : kTables) {
                // sysman belongs to the system database, as the insert into sys.sysman below
                // shows, and is therefore not created in main.
                if (t == u"sysman")
                    continue;
                ASSERT_TRUE(
                    Catalogue::createTable(db(), *Catalogue::instance().table(t), QStringLiteral("main")))
                    << t.toStdString();
            }
        }
        prepareContext(ctx, dir.path(), sysini, groupini);
        ASSERT_TRUE(iniSet(sysini, QStringLiteral("PortalLittleBird"), QStringLiteral("Pfad"),
                           Value(dir.path() + QStringLiteral("/exchange"))));
        ASSERT_TRUE(
            iniSet(sysini, QStringLiteral("Portal"), QStringLiteral("CAFile"), Value(peerFile("ca.pem"))));
        // The client number and id match setClient() in prepareContext(), and LITTLEBIRD-KILL is
        // both the profile's name and the portal that the child selects.
        const QString row = QStringLiteral("5, 'K05', 'Kita', 'Sonne', 'LB-NOID', 'LITTLEBIRD-KILL'");
        const QString columns = QStringLiteral("mannr, id, name, name2, portalid, portalverf");
        if (onServer()) {
            ASSERT_TRUE(seedRows(QStringLiteral("sysman"), columns, {row}))
                << server().lastError().toStdString();
        } else {
            ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO sys.sysman (") + columns +
                                  QStringLiteral(") VALUES (") + row + u')'))
                << db().lastError().toStdString();
        }
        ConnectionProfile p(QStringLiteral("LITTLEBIRD-KILL"));
        p.truncate(15);
        p.setSecret(1, QStringLiteral("127.0.0.1"));
        p.setNumber(2, peerPort("littlebird"));
        p.setField(3, QStringLiteral("/lb-kill/api/2.1"));
        p.setSecret(4, QStringLiteral("lb-token-0123456789-0123456789-01"));
        p.setNumber(6, 2);
        ASSERT_TRUE(p.store());
        // An empty name tells the child to stay on the SQLite files.
        m_scratch = onServer() ? kita::testing::sharedScratch().name() : QString();
    }
    // sysman stays filled, since the next child needs the client's row with its portal.
    void clear()
    {
        for (const QString &t : kWritten)
            ASSERT_TRUE(store().exec(QStringLiteral("DELETE FROM ") + table(t))) << t.toStdString();
    }
    // One sync in a child; the crash point it dies at, none: it runs to the end.
    int sync(const char *crashAt = nullptr)
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("KITA_CHILD_ROOT"), dir.path());
        env.insert(QStringLiteral("KITA_CHILD_DB"), m_scratch);
        // A value inherited from the caller's environment could stop the child elsewhere.
        // KITA_CRASH_AT is overwritten in every case for the same reason, with an empty text if no
        // crash is wanted.
        env.remove(QStringLiteral("KITA_CRASH_WRITE"));
        env.insert(QStringLiteral("KITA_CRASH_AT"), crashAt ? QString::fromLatin1(crashAt) : QString());
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::MergedChannels);
        // The child is a disabled test, so a normal run passes over it; the flag and the filter
        // make it the only test that runs here.
        p.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_also_run_disabled_tests"),
                 QStringLiteral("--gtest_filter=LittleBirdCrashOnStoreChild.DISABLED_Sync")});
        const bool ended = p.waitForFinished(120000);
        // -1 stands for a child still running after two minutes, -2 for one that ended abnormally.
        // Of the plain exit codes, 0 is a complete sync and 86 a stop at the crash point; for all
        // others the child's merged output goes into the failure.
        const int rc = !ended ? -1 : p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
        if (rc != 0 && rc != 86)
            ADD_FAILURE() << p.readAll().toStdString();
        return rc;
    }
    // The children, those of them with one link and one message, the links, the messages,
    // the guardians and their links.
    QString state()
    {
        const QString kind = table(QStringLiteral("kind")), portal = table(QStringLiteral("portal")),
                      messages = table(QStringLiteral("portalm"));
        const auto n = [&](const QString &sql) { return storedRows(sql).value(0); };
        // The second number is what shows a half-written child: one saved with its message but
        // without its link would read 1/0/0/1/0/0, a complete one 1/1/1/1/0/0.
        return QStringList{
            n(QStringLiteral("SELECT count(*) FROM ") + kind),
            n(QStringLiteral("SELECT count(*) FROM %1 k WHERE (SELECT count(*) FROM %2 p WHERE "
                             "p.kindnr = k.kindnr) = 1 AND (SELECT count(*) FROM %3 m WHERE "
                             "m.kindnr = k.kindnr) = 1")
                  .arg(kind, portal, messages)),
            n(QStringLiteral("SELECT count(*) FROM ") + portal),
            n(QStringLiteral("SELECT count(*) FROM ") + messages),
            n(QStringLiteral("SELECT count(*) FROM ") + table(QStringLiteral("adressen"))),
            n(QStringLiteral("SELECT count(*) FROM ") + table(QStringLiteral("erzber")))}
            .join(u'/');
    }
    xprofile sysini, groupini;
    QString m_scratch;
};

TEST_P(LittleBirdCrashOnStore, AKillAtEachStepLeavesTheChildWholeOrAbsentAndTheNextSyncsMakeItOnce)
{
    ASSERT_EQ(sync(), 0);
    const QString after = state();
    // The record names no guardian.
    ASSERT_EQ(after, QStringLiteral("1/1/1/1/0/0"));
    // The record has no id to be recognised by, so the repeat must prove that the sync finds the
    // existing child and does not add another.
    ASSERT_EQ(sync(), 0);
    ASSERT_EQ(state(), after) << "a second sync changed the records";
    const QString before = QStringLiteral("0/0/0/0/0/0");
    for (const char *step : kBatchRunSteps) {
        SCOPED_TRACE(step);
        clear();
        // 86 also proves that the step was reached; a child that never came to it would end with
        // 0.
        EXPECT_EQ(sync(step), 86);
        // Only two states are allowed, everything or nothing. storedAfterKillAt() says which one
        // belongs to the step, that is, whether the run was already stored when the kill came.
        EXPECT_EQ(state(), storedAfterKillAt(step) ? after : before);
        // The first sync creates the child or finds it; the second must find it either way.
        for (int again = 0; again < 2; ++again) {
            EXPECT_EQ(sync(), 0);
            EXPECT_EQ(state(), after) << again;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Stores, LittleBirdCrashOnStore, ::testing::Values(Backend::Sqlite, Backend::MariaDb),
                         backendName);

// The child: one sync of the installation's client on the parent's store.
TEST(LittleBirdCrashOnStoreChild, DISABLED_Sync)
{
    const QString root = qEnvironmentVariable("KITA_CHILD_ROOT");
    // The root is set by sync(); started without it, the child stops before it opens a store.
    ASSERT_FALSE(root.isEmpty());
    ScopedHooks hooks;
    SimpleContext ctx;
    ScopedAppContext scopedCtx(&ctx);
    xprofile sysini, groupini;
    prepareContext(ctx, root, sysini, groupini);
    ScriptedPrompter prompter;
    prompter.allowMessages();
    ScopedPrompter scopedPrompter(&prompter);
    registerClientSchema();
    registerSystemTables();
    registerUserTables();
    installPortalRecords();
    Session session;
    ASSERT_TRUE(session.open(root + QStringLiteral("/client"), root + QStringLiteral("/system")))
        << session.lastError().toStdString();
    ScopedSession scoped(&session);
    xodbc odbc;
    if (const QString db = qEnvironmentVariable("KITA_CHILD_DB"); !db.isEmpty()) {
        odbc.cconnstring = kita::testing::mariadbConnectionString(db);
        ASSERT_TRUE(odbc.connect()) << odbc.connection().lastError().toStdString();
        // The hook points to the local odbc, so it is cleared again at the end, before that object
        // goes out of scope.
        dataHooks().serverOdbc = &odbc;
        ctx.setServerMode(true);
    }
    installPortalHooks();
    setportal(QStringLiteral("LITTLEBIRD-KILL"));
    // The cast confirms that the profile name has selected the Little Bird portal; with another
    // portal import() would test something else.
    auto *lb = dynamic_cast<boportallittlebird *>(&activePortal());
    ASSERT_NE(lb, nullptr);
    prompter.expectProtocol();
    lb->startlog();
    // With a crash step set, the process ends at that step with code 86. Without one it runs
    // through, and a failed check gives exit code 1, which sync() reports with the output.
    lb->import();
    lb->endlog();
    setportal(QString());
    ctx.setServerMode(false);
    dataHooks().serverOdbc = nullptr;
}

} // namespace
} // namespace kita::test
