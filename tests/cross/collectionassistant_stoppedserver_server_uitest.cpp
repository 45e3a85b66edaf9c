// The fee-collection assistant on a MariaDB server of the test's own, reached over TCP as
// the connection form writes it, whose process is stopped and started again. A billing run
// or a fee export the stop cuts is told once, as a run taken back, and the link's return
// once; the month's lock of an assistant closed while the server was down does not stay for
// the other programs of the installation once this program's link is back.

#include "assistantchild.h"
#include "assistantstore.h"
#include "assistantwindow.h"
#include "data/lock.h"
#include "server/outagetexts.h"
#include "server/privatemariadb.h"

#include <QPointer>
#include <QRegularExpression>

namespace kita::test {
namespace {

using namespace assistantchild;

const QString kDatabase = QStringLiteral("kt_stopped");

class AssistantOnStoppedServer : public AssistantOnStore
{
protected:
    QStringList assistantTables() const override
    {
        return {QStringLiteral("block"), QStringLiteral("szahlung")};
    }
    void SetUp() override
    {
        AssistantOnStore::SetUp();
        if (stopped())
            return;
        prompter.allowMessages();
        // The installation's tables move to the server of the test's own, which the
        // program reaches by address and port.
        QString why;
        ASSERT_TRUE(m_server.startWithDatabase(kDatabase, &why)) << why.toStdString();
        m_connectionString = QStringLiteral("DRIVER={MariaDB Test};SERVER=127.0.0.1;PORT=") +
                             m_server.port() + QStringLiteral(";UID=kita;PWD=kita-test;DATABASE=") +
                             kDatabase;
        OdbcConnection target;
        ASSERT_TRUE(target.open(m_connectionString)) << target.lastError().toStdString();
        for (const QString &t : serverTables())
            copyTable(t, target);
        if (HasFatalFailure())
            return;
        auto link = std::make_unique<StoppingConnection>();
        stopping = link.get();
        stopping->stop = [this] { EXPECT_TRUE(m_server.stop()); };
        auto moved = std::make_unique<StoppableOdbc>(std::move(link));
        moved->cconnstring = m_connectionString;
        ASSERT_TRUE(moved->connect()) << moved->connection().lastError().toStdString();
        dataHooks().serverOdbc = moved.get();
        odbc = std::move(moved);
    }
    void TearDown() override
    {
        delete form.data();
        ctx.setOption(QStringLiteral("beitragsverfahren"), Value());
        AssistantOnStore::TearDown();
        dataHooks().serverOdbc = nullptr;
        odbc.reset();
        m_server.stop();
        kita::testing::useFixtureOdbcIni();
    }
    // The fee export of the procedure, as its settings name it.
    void exportBy(const char *key)
    {
        const KillCase &c = killCase(QString::fromLatin1(key));
        ctx.setOption(QStringLiteral("beitragsexport"), true);
        ctx.setOption(QStringLiteral("beitragsverfahren"), QString::fromLatin1(c.key));
        for (const auto &[name, value] : c.options)
            ctx.setOption(QString::fromLatin1(name), Value(QString::fromUtf8(value)));
        for (const auto &[name, value] : c.settings)
            setting(name, Value(QString::fromUtf8(value)));
    }
    // This program again as another program of the installation, taking the month of day
    // through its assistant (to the assistant's step 2); its exit code.
    int otherProgramTakes(const QDate &day)
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("KITA_CHILD_ROOT"), dir.path());
        env.insert(QStringLiteral("KITA_CHILD_INI"), inis.filePath(QStringLiteral("group.ini")));
        env.insert(QStringLiteral("KITA_CHILD_SYSINI"), inis.filePath(QStringLiteral("system.ini")));
        env.insert(QStringLiteral("KITA_CHILD_OUT"), outDir());
        env.insert(QStringLiteral("KITA_CHILD_LOGS"), logs.path());
        env.insert(QStringLiteral("KITA_CHILD_KEY"), QStringLiteral("SAGE"));
        env.insert(QStringLiteral("KITA_CHILD_DAY"), day.toString(Qt::ISODate));
        env.insert(QStringLiteral("KITA_CHILD_STOP"), QStringLiteral("2"));
        env.insert(QStringLiteral("KITA_CHILD_ODBC"), m_connectionString);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        for (const char *name : {"KITA_CHILD_WAIT", "KITA_CHILD_TOLD", "KITA_CRASH_AT", "KITA_CRASH_WRITE"})
            env.remove(QString::fromLatin1(name));
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_also_run_disabled_tests"),
                 QStringLiteral("--gtest_filter=StoppedServerChild.DISABLED_TakesTheMonth")});
        const bool ended = p.waitForFinished(120000);
        if (!ended) {
            p.kill();
            p.waitForFinished(5000);
        }
        const int rc = !ended ? -1 : p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
        if (rc != 0)
            ADD_FAILURE() << p.readAll().toStdString();
        return rc;
    }
    void copyTable(const QString &table, OdbcConnection &target)
    {
        const TableDef *def = Catalogue::instance().table(table);
        ASSERT_NE(def, nullptr) << table.toStdString();
        for (const QString &sql : serverCreateTableSql(SqlDialect::MySql, *def))
            ASSERT_TRUE(target.exec(sql)) << table.toStdString() << ": " << target.lastError().toStdString();
        QueryResult rows;
        ASSERT_TRUE(server().query(QStringLiteral("SELECT * FROM ") + table, {}, rows))
            << table.toStdString() << ": " << server().lastError().toStdString();
        QStringList names, places;
        for (const ColumnInfo &c : rows.columns) {
            names << c.name;
            places << QStringLiteral("?");
        }
        const QString insert =
            QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, names.join(u','), places.join(u','));
        for (const QList<Value> &row : rows.rows)
            ASSERT_TRUE(target.exec(insert, row))
                << table.toStdString() << ": " << target.lastError().toStdString();
    }

    // The month locks held, as another workstation reads them over a link of its own.
    QStringList heldLocks()
    {
        OdbcConnection other;
        if (!other.open(m_connectionString))
            return {QStringLiteral("not read: ") + other.lastError()};
        return queryRows(other, QStringLiteral("SELECT trim(lkey) FROM block WHERE lstat = 1"));
    }
    void next() { QTest::mouseClick(form->cmdWeiter, Qt::LeftButton); }
    // The boxes since the last call.
    QStringList shown()
    {
        const QStringList all = prompter.messages();
        const QStringList fresh = all.mid(m_seen);
        m_seen = all.size();
        return fresh;
    }
    void startAgain()
    {
        QString why;
        ASSERT_TRUE(m_server.startAgain(&why)) << why.toStdString();
    }
    // The assistant on March taken to its step 4 (the debits determined; without debits
    // on to the export), the server stopped at the first statement matching stopAt from then
    // on.
    void toTheDebits(const char *stopAt)
    {
        ASSERT_TRUE(openAssistant(form));
        typeInto(form, QStringLiteral("txtAbrechnungstag"), QStringLiteral("20.03.2025"));
        typeInto(form, QStringLiteral("txtFaellig"), QStringLiteral("01.04.2025"));
        for (int page = 1; page < 4; ++page)
            next();
        ASSERT_GE(form->page(), 4) << prompter.messages().join(u';').toStdString();
        shown();
        stopping->stopAt =
            QRegularExpression(QString::fromLatin1(stopAt), QRegularExpression::CaseInsensitiveOption);
    }
    // The assistant open on March past its first page: the month's lock is this program's.
    void openTheMonth()
    {
        ASSERT_TRUE(openAssistant(form));
        typeInto(form, QStringLiteral("txtAbrechnungstag"), QStringLiteral("20.03.2025"));
        typeInto(form, QStringLiteral("txtFaellig"), QStringLiteral("01.04.2025"));
        next();
        ASSERT_EQ(form->page(), 2) << prompter.messages().join(u';').toStdString();
        ASSERT_EQ(heldLocks().size(), 1);
    }

    kita::testing::PrivateMariaDb m_server;
    StoppingConnection *stopping = nullptr;
    qsizetype m_seen = 0;
    QString m_connectionString;
    QPointer<assbeitragserhebung> form;
};

TEST_P(AssistantOnStoppedServer,
       TheMonthOfAnAssistantClosedDuringTheOutageIsFreeForAnotherProgramOnceTheLinkIsBack)
{
    openTheMonth();
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(m_server.stop());
    QTest::mouseClick(form->cmdAbbrechen, Qt::LeftButton);
    EXPECT_TRUE(form.isNull() || !form->isVisible());
    QString why;
    ASSERT_TRUE(m_server.startAgain(&why)) << why.toStdString();
    EXPECT_EQ(heldLocks().size(), 1);

    // This program's next statement takes up the link; what it owed follows once the
    // statement has returned.
    EXPECT_GE(storedCount(QStringLiteral("blauf")), 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(heldLocks(), QStringList());
    // Another program of the installation takes March through its assistant.
    EXPECT_EQ(otherProgramTakes(QDate(2025, 3, 20)), 0);
}

// The server stops as the run counts the debits it made before, or as it writes its first
// debit, and is started again once the assistant shows the run's end: one box for the run
// taken back, none for what failed after it in the same action, and one when this program's
// next statement finds the server back.
TEST_P(AssistantOnStoppedServer, ABillingRunCutByTheStopIsToldOnceAndTheServersReturnOnce)
{
    update("beitrart", QStringLiteral("SET abrart = 'D'"));
    const qint64 runsBefore = storedCount(QStringLiteral("blauf"));
    for (const char *stopAt :
         {"count\\(\\*\\)\\s+AS\\s+n\\s+FROM\\s+\\W?szahlung", "^\\s*INSERT\\s+INTO\\s+\\W?szahlung"}) {
        SCOPED_TRACE(stopAt);
        delete form.data();
        stopping->stopped = false;
        toTheDebits(stopAt);
        if (HasFatalFailure())
            return;
        ASSERT_EQ(form->page(), 4);
        next();
        ASSERT_TRUE(stopping->stopped);
        EXPECT_EQ(form->page(), 5);
        EXPECT_EQ(shown(), QStringList{kRunBroken});
        startAgain();
        EXPECT_EQ(storedCount(QStringLiteral("blauf")), runsBefore);
        EXPECT_EQ(shown(), QStringList{kRestored});
        EXPECT_EQ(storedCount(QStringLiteral("szahlung")), 0);
    }
}

// The same for the fee export, stopped at its last write before the commit.
TEST_P(AssistantOnStoppedServer, AFeeExportCutByTheStopIsToldOnceAndTheServersReturnOnce)
{
    exportBy("SAGE");
    toTheDebits("^\\s*UPDATE\\s+blauf\\s+SET\\s+abrdatei");
    if (HasFatalFailure())
        return;
    for (int page = form->page(); page < 9 && form->page() != 9 && !stopping->stopped; ++page)
        next();
    ASSERT_TRUE(stopping->stopped) << prompter.messages().join(u';').toStdString();
    EXPECT_EQ(shown(), QStringList{kRunBroken});
    startAgain();
    EXPECT_GE(storedCount(QStringLiteral("blauf")), 0);
    EXPECT_EQ(shown(), QStringList{kRestored});
}

INSTANTIATE_TEST_SUITE_P(Server, AssistantOnStoppedServer, ::testing::Values(Backend::MariaDb), backendName);

// The other program of the cases above: runs only when started by them.
TEST(StoppedServerChild, DISABLED_TakesTheMonth)
{
    runAsOtherWorkstation();
}

} // namespace
} // namespace kita::test
