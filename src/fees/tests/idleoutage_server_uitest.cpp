// Two workstations on a server of the test's own: one idle while the server is stopped and
// started again, the other busy. The idle one's next actions (a search of the children, a
// list of them, the fee-collection assistant) each end: none waits for good on a box of
// another thread, and the outage is told once, on the GUI thread, in the program's words.

#include "data/catalogue.h"
#include "data/clientschema.h"
#include "data/cursors.h"
#include "data/datareader.h"
#include "data/hooks.h"
#include "data/odbc.h"
#include "data/serverupdate.h"
#include "data/session.h"
#include "data/systables.h"
#include "fees/forms/collectionassistant.h"
#include "server/mariadbenv.h"
#include "server/outagetexts.h"
#include "server/privatemariadb.h"
#include "support/widgets.h"
#include "users/usertables.h"
#include "util/appcontext.h"
#include "util/scriptedprompter.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <gtest/gtest.h>

namespace kita::test {
namespace {

using namespace kita::testing;

const QString kDatabase = QStringLiteral("kt_idle");

// The program's boxes as they are: one asked for on another thread than the GUI thread
// needs that thread to show it and waits until it has, as any window of another thread.
class BoxesOfTheGuiThread : public ScriptedPrompter
{
public:
    BoxesOfTheGuiThread() { allowMessages(); }
    void message(Icon icon, const QString &text, const QString &caption) override
    {
        if (QThread::currentThread() != QCoreApplication::instance()->thread()) {
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [&] { ScriptedPrompter::message(icon, text, caption); },
                Qt::BlockingQueuedConnection);
            return;
        }
        ScriptedPrompter::message(icon, text, caption);
    }
};

void touch(const QString &path)
{
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.close();
}

QString readText(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

TEST(IdleWorkstationThroughAnOutage, ItsSearchItsListAndTheAssistantEachEndAndTellTheOutageOnce)
{
    ScratchDatabase probe(QStringLiteral("probe"));
    KITA_REQUIRE_MARIADB(probe);
    PrivateMariaDb server;
    QString why;
    ASSERT_TRUE(server.startWithDatabase(kDatabase, &why)) << why.toStdString();
    registerClientSchema();
    registerSystemTables();
    registerUserTables();
    {
        OdbcConnection admin;
        ASSERT_TRUE(admin.open(server.connectionString(kDatabase))) << admin.lastError().toStdString();
        QStringList failed;
        ASSERT_TRUE(createServerSchema(admin, &failed)) << failed.join(u',').toStdString();
        QString memos, empty;
        for (const FieldDef &f : Catalogue::instance().table(QStringLiteral("kind"))->fields)
            if (f.type == u'M') {
                memos += QStringLiteral(", ") + f.name;
                empty += QStringLiteral(", ''");
            }
        for (const auto &[nr, name, vorname] :
             {std::tuple{1, "Öztürk", "Ayşe"}, std::tuple{2, "Wójcik", "Łukasz"},
              std::tuple{3, "Szűcs", "Ődön"}})
            ASSERT_TRUE(admin.exec(
                QStringLiteral("INSERT INTO kind (kindnr, name, vorname, gebdatum, aufndat, grunr, mnr") +
                    memos + QStringLiteral(") VALUES (?, ?, ?, '2020-01-01', '2023-09-01', 1, 1") + empty +
                    u')',
                {Value(qint64(nr)), Value(QString::fromUtf8(name)), Value(QString::fromUtf8(vorname))}))
                << admin.lastError().toStdString();
    }
    // This workstation, busy: its link is open through the outage.
    SimpleContext ctx;
    ScopedAppContext scopedCtx(&ctx);
    ScriptedPrompter prompter;
    prompter.allowMessages();
    ScopedPrompter scopedPrompter(&prompter);
    xodbc busy;
    busy.cconnstring = server.connectionString(kDatabase);
    ASSERT_TRUE(busy.connect()) << busy.connection().lastError().toStdString();

    // The idle one: this test program again, which connects, waits, and then works.
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    QProcess idle;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("KITA_IDLE_ROOT"), root.path());
    env.insert(QStringLiteral("KITA_IDLE_ODBC"), server.connectionString(kDatabase));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    idle.setProcessEnvironment(env);
    idle.setProcessChannelMode(QProcess::MergedChannels);
    idle.start(QCoreApplication::applicationFilePath(),
               {QStringLiteral("--gtest_also_run_disabled_tests"),
                QStringLiteral("--gtest_filter=IdleWorkstation.DISABLED_SearchesListsAndCollects")});
    const QDeadlineTimer ready(60000);
    while (!QFile::exists(root.filePath(QStringLiteral("ready"))) && !ready.hasExpired() &&
           idle.state() != QProcess::NotRunning)
        QThread::msleep(20);
    ASSERT_TRUE(QFile::exists(root.filePath(QStringLiteral("ready")))) << idle.readAll().toStdString();

    ASSERT_TRUE(server.stop());
    ASSERT_TRUE(server.startAgain(&why)) << why.toStdString();
    touch(root.filePath(QStringLiteral("go")));

    // The watchdog: an idle workstation that does not end hangs, and fails the test.
    const bool ended = idle.waitForFinished(120000);
    if (!ended) {
        idle.kill();
        idle.waitForFinished(5000);
    }
    const QString steps = readText(root.filePath(QStringLiteral("steps")));
    ASSERT_TRUE(ended) << "the idle workstation hangs after: " << steps.toStdString();
    EXPECT_EQ(idle.exitCode(), 0) << idle.readAll().toStdString();
    EXPECT_EQ(steps.split(u'\n', Qt::SkipEmptyParts),
              (QStringList{QStringLiteral("Suche: Ayşe"), QStringLiteral("Liste: 3"),
                           QStringLiteral("Beitragserhebung: 2")}));
    EXPECT_EQ(readText(root.filePath(QStringLiteral("told"))), kRestored);

    // The busy one's next statement takes up a new link and says so, once.
    EXPECT_EQ(busy.connection().selectValue(QStringLiteral("SELECT count(*) FROM kind")).toInt(), 3);
    EXPECT_EQ(prompter.messages(), QStringList{kRestored});
    useFixtureOdbcIni();
}

// The idle workstation of the case above: runs only when started by it.
TEST(IdleWorkstation, DISABLED_SearchesListsAndCollects)
{
    const QString root = qEnvironmentVariable("KITA_IDLE_ROOT");
    ASSERT_FALSE(root.isEmpty());
    SimpleContext ctx;
    ScopedAppContext scopedCtx(&ctx);
    ctx.setClient(QStringLiteral("K1"), 1);
    ctx.setToday(QDate(2025, 3, 20));
    ctx.setNow(QDateTime(QDate(2025, 3, 20), QTime(9, 15)));
    BoxesOfTheGuiThread boxes;
    ScopedPrompter scopedPrompter(&boxes);
    registerClientSchema();
    registerSystemTables();
    registerUserTables();
    QDir().mkpath(root + QStringLiteral("/client"));
    QDir().mkpath(root + QStringLiteral("/system"));
    Session session;
    ASSERT_TRUE(session.open(root + QStringLiteral("/client"), root + QStringLiteral("/system")))
        << session.lastError().toStdString();
    ScopedSession scoped(&session);
    xodbc odbc;
    odbc.cconnstring = qEnvironmentVariable("KITA_IDLE_ODBC");
    ASSERT_TRUE(odbc.connect()) << odbc.connection().lastError().toStdString();
    dataHooks().serverOdbc = &odbc;
    ctx.setServerMode(true);
    // Idle until the server was stopped and started again.
    touch(root + QStringLiteral("/ready"));
    const QDeadlineTimer deadline(60000);
    while (!QFile::exists(root + QStringLiteral("/go")) && !deadline.hasExpired())
        QThread::msleep(20);
    QFile steps(root + QStringLiteral("/steps"));
    ASSERT_TRUE(steps.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
    const auto step = [&](const QString &line) { steps.write((line + u'\n').toUtf8()); };

    // The search of the children by name, into the cursor its list shows.
    {
        xdatareader dr;
        dr.setfromfields(QStringLiteral("ki"), QStringLiteral("kind k"), QStringLiteral("k.vorname"));
        dr.addwhere(QStringLiteral("k.name"), QStringLiteral("C"), Value(QStringLiteral("Öz*")));
        EXPECT_TRUE(dr.read(QStringLiteral("cursuche")));
        QueryResult rows;
        EXPECT_TRUE(cursor::read(session.connection(), QStringLiteral("cursuche"), rows));
        step(QStringLiteral("Suche: ") +
             (rows.isEmpty() ? QString() : rows.rows.first().value(0).toString()));
    }
    // The list of them, read into its cursor.
    {
        xdatareader dr;
        dr.setfromfields(QStringLiteral("ki"), QStringLiteral("kind k"),
                         QStringLiteral("k.kindnr, k.name, k.vorname"));
        EXPECT_TRUE(dr.read(QStringLiteral("curkinderliste")));
        step(QStringLiteral("Liste: ") +
             QString::number(cursor::count(session.connection(), QStringLiteral("curkinderliste"))));
    }
    // The fee-collection assistant, taken to its next page.
    {
        assbeitragserhebung form;
        EXPECT_TRUE(form.Init());
        form.show();
        typeInto(&form, QStringLiteral("txtAbrechnungstag"), QStringLiteral("20.03.2025"));
        QTest::mouseClick(form.cmdWeiter, Qt::LeftButton);
        step(QStringLiteral("Beitragserhebung: ") + QString::number(form.page()));
        form.close();
    }
    QStringList restored;
    for (const QString &m : boxes.messages())
        if (m.contains(QStringLiteral("SQL-Server")))
            restored << m;
    QFile told(root + QStringLiteral("/told"));
    ASSERT_TRUE(told.open(QIODevice::WriteOnly));
    told.write(restored.join(u'\n').toUtf8());
    dataHooks().serverOdbc = nullptr;
    ctx.setServerMode(false);
}

} // namespace
} // namespace kita::test
