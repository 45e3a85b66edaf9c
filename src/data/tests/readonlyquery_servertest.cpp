// The administrator's query connection cannot write, whatever the statement says:
// on the local database file and on the server through a login with read rights only.

#include "data/odbcconnection.h"
#include "data/readonlyquery.h"
#include "data/sqliteconnection.h"
#include "server/mariadbenv.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cstdio>
#include <gtest/gtest.h>
#include <sys/resource.h>

using namespace kita;

namespace {

// Statements that would change data, each refused with a message and without effect.
const char *const kWriting[] = {
    "delete from t",
    "UPDATE t SET a = 99",
    "insert into t (a) values (5)",
    "select * from t; delete from t",
    "PRAGMA query_only = 0; delete from t",
    "drop table t",
};

// Statements that read nothing of the data and leave something behind: a named lock held
// for as long as the tool keeps its connection (the installation's export waits on this
// one), a sequence's number drawn, set or read, a file of the server read, the server's
// time spent. Each is refused by its name in the tool's words, however it is written;
// reads that only mention such a name still run.
const struct
{
    const char *sql;
    const char *name; // "" for a read
} kByName[] = {
    {"SELECT GET_LOCK('kita.beitragsexport.kita', 0)", "GET_LOCK"},
    {"select get_lock /* wait */ ('kita.beitragsexport.kita', 0)", "GET_LOCK"},
    {"SELECT `GET_LOCK`('kita.beitragsexport.kita', 0)", "GET_LOCK"},
    {"SELECT a FROM t WHERE a = 1 OR GET_LOCK('kita.beitragsexport.kita', 0)", "GET_LOCK"},
    {"SELECT RELEASE_LOCK('kita.beitragsexport.kita')", "RELEASE_LOCK"},
    {"SELECT RELEASE_ALL_LOCKS()", "RELEASE_ALL_LOCKS"},
    {"SELECT NEXT VALUE FOR s", "NEXT VALUE FOR"},
    {"SELECT next\n  value /* of */ for s", "NEXT VALUE FOR"},
    {"SELECT PREVIOUS VALUE FOR s", "PREVIOUS VALUE FOR"},
    {"SELECT LASTVAL(s)", "LASTVAL"},
    {"SELECT NEXTVAL(s)", "NEXTVAL"},
    {"SELECT SETVAL(s, 100)", "SETVAL"},
    {"SELECT LOAD_FILE('/etc/passwd')", "LOAD_FILE"},
    {"SELECT SLEEP(5)", "SLEEP"},
    {"SELECT MASTER_GTID_WAIT('0-1-100', 5)", "MASTER_GTID_WAIT"},
    {"SELECT master_pos_wait('log.000001', 4, 5)", "MASTER_POS_WAIT"},
    {"SELECT BENCHMARK(100000000, MD5('x'))", "BENCHMARK"},
    {"SELECT 'GET_LOCK(''x'', 0); SLEEP(5)' AS a", ""},
    {"SELECT a FROM t WHERE a = 1 -- NEXT VALUE FOR s", ""},
};

// Runs each statement of kByName: a refusal names the function and leaves the table as it
// was; a read shows its row.
void expectRefusedByName(ReadOnlyQuery &q)
{
    for (const auto &c : kByName) {
        SCOPED_TRACE(c.sql);
        QueryResult r;
        const bool ran = q.run(QString::fromUtf8(c.sql), r);
        if (*c.name) {
            EXPECT_FALSE(ran);
            EXPECT_TRUE(q.refused());
            EXPECT_EQ(q.lastError(), QStringLiteral("Die Anweisung verwendet %1 und wird nicht ausgeführt: "
                                                    "Abfragen können nur lesen.")
                                         .arg(QString::fromLatin1(c.name)));
        } else {
            EXPECT_TRUE(ran) << q.lastError().toStdString();
            EXPECT_EQ(r.size(), 1);
        }
    }
}

class LocalReadOnlyQuery : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(rw.open(dir.filePath(QStringLiteral("client.db"))));
        ASSERT_TRUE(rw.exec(QStringLiteral("CREATE TABLE t (a INTEGER)")));
        ASSERT_TRUE(rw.exec(QStringLiteral("INSERT INTO t VALUES (1), (2)")));
        SqliteConnection sys;
        ASSERT_TRUE(sys.open(dir.filePath(QStringLiteral("system.db"))));
        ASSERT_TRUE(sys.exec(QStringLiteral("CREATE TABLE s (b TEXT)")));
        ASSERT_TRUE(sys.exec(QStringLiteral("INSERT INTO s VALUES ('x')")));
        sys.close();
        ASSERT_TRUE(
            q.openLocal(dir.filePath(QStringLiteral("client.db")), dir.filePath(QStringLiteral("system.db"))))
            << q.lastError().toStdString();
    }
    qint64 rows() { return rw.selectValue(QStringLiteral("SELECT COUNT(*) * 100 + SUM(a) FROM t")).toInt(); }

    QTemporaryDir dir;
    SqliteConnection rw;
    ReadOnlyQuery q;
};

TEST_F(LocalReadOnlyQuery, ReadsTheClientAndTheSystemTables)
{
    QueryResult r;
    ASSERT_TRUE(q.run(QStringLiteral("SELECT a FROM t ORDER BY a;\n"), r)) << q.lastError().toStdString();
    ASSERT_EQ(r.size(), 2);
    EXPECT_EQ(r.columns.at(0).name, QStringLiteral("a"));
    EXPECT_EQ(r.rows.at(1).at(0).toInt(), 2);
    ASSERT_TRUE(q.run(QStringLiteral("select b from sys.s"), r));
    EXPECT_EQ(r.rows.at(0).at(0).toString(), QStringLiteral("x"));
}

TEST_F(LocalReadOnlyQuery, AnEndlessQueryStopsAtTheRowLimitOrWhenCancelled)
{
    const QString endless =
        QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n) SELECT i FROM n");
    q.setRowLimit(10000);
    QueryResult r;
    ASSERT_TRUE(q.run(endless, r)) << q.lastError().toStdString();
    EXPECT_EQ(r.size(), 10000);
    EXPECT_TRUE(q.truncated());
    ASSERT_TRUE(q.run(QStringLiteral("SELECT a FROM t"), r));
    EXPECT_FALSE(q.truncated());
    // Without a limit the user stops it.
    q.setRowLimit(0);
    int asked = 0;
    q.setKeepGoing([&asked] { return ++asked < 50; });
    EXPECT_FALSE(
        q.run(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n) SELECT "
                             "count(*) FROM n"),
              r));
    EXPECT_TRUE(q.cancelled());
    EXPECT_EQ(q.lastError(), QStringLiteral("Abfrage abgebrochen."));
    EXPECT_EQ(asked, 50);
}

// Rows of huge values end at the byte limit as many rows end at the row limit: what is held
// stays bounded instead of running out of memory.
TEST_F(LocalReadOnlyQuery, HugeRowsStopAtTheByteLimit)
{
    q.setRowLimit(10000);
    q.setByteLimit(20 * 1024 * 1024);
    QueryResult r;
    ASSERT_TRUE(
        q.run(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n) SELECT i, "
                             "replace(hex(zeroblob(100000)), '00', 'xy') FROM n"),
              r))
        << q.lastError().toStdString();
    EXPECT_TRUE(q.truncated());
    // 200,000 characters of two bytes each: 52 rows fit into 20 MiB, the 53rd does not.
    EXPECT_EQ(r.size(), 52);
    EXPECT_EQ(r.rows.at(0).at(1).toString().size(), 200000);
}

TEST_F(LocalReadOnlyQuery, WritingStatementsAreRefusedAndChangeNothing)
{
    const qint64 before = rows();
    for (const char *sql : kWriting) {
        QueryResult r;
        EXPECT_FALSE(q.run(QString::fromLatin1(sql), r)) << sql;
        EXPECT_FALSE(q.lastError().isEmpty()) << sql;
        EXPECT_EQ(rows(), before) << sql;
    }
    // Switching the session guard off alone does not open the file for writing.
    QueryResult r;
    q.run(QStringLiteral("PRAGMA query_only = 0"), r);
    EXPECT_FALSE(q.run(QStringLiteral("delete from t"), r));
    EXPECT_FALSE(q.run(QStringLiteral("delete from sys.s"), r));
    EXPECT_EQ(rows(), before);
    SqliteConnection sys;
    ASSERT_TRUE(sys.open(dir.filePath(QStringLiteral("system.db"))));
    EXPECT_EQ(sys.selectValue(QStringLiteral("SELECT COUNT(*) FROM s")).toInt(), 1);
}

TEST_F(LocalReadOnlyQuery, LockSequenceFileAndTimeFunctionsAreRefusedByName)
{
    expectRefusedByName(q);
}

class ServerReadOnlyQuery : public ::testing::Test
{
protected:
    void SetUp() override
    {
        KITA_REQUIRE_MARIADB(*db);
        ASSERT_TRUE(admin.open(db->connectionString())) << admin.lastError().toStdString();
        ASSERT_TRUE(admin.exec(QStringLiteral("DROP TABLE IF EXISTS t")));
        ASSERT_TRUE(admin.exec(QStringLiteral("CREATE TABLE t (a int)")));
        ASSERT_TRUE(admin.exec(QStringLiteral("INSERT INTO t VALUES (1), (2)")));
        ASSERT_TRUE(admin.exec(QStringLiteral("CREATE USER IF NOT EXISTS 'kitaro'@'localhost' IDENTIFIED BY "
                                              "'nur-lesen'")));
        ASSERT_TRUE(admin.exec(QStringLiteral("GRANT SELECT ON ") + db->name() +
                               QStringLiteral(".* TO 'kitaro'@'localhost'")));
        QString conn = db->connectionString();
        conn.replace(QStringLiteral("UID=kita;PWD=kita-test"), QStringLiteral("UID=kitaro;PWD=nur-lesen"));
        ASSERT_TRUE(q.openServer(conn)) << q.lastError().toStdString();
    }
    qint64 rows()
    {
        return admin.selectValue(QStringLiteral("SELECT COUNT(*) * 100 + SUM(a) FROM t")).toInt();
    }

    kita::testing::ScratchDatabase *db = &kita::testing::sharedScratch();
    OdbcConnection admin;
    ReadOnlyQuery q;
};

TEST_F(ServerReadOnlyQuery, AnEndlessQueryStopsAtTheRowLimit)
{
    q.setRowLimit(10000);
    QueryResult r;
    // The server ends a recursion at its own depth: a million rows from two of them.
    ASSERT_TRUE(
        q.run(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < "
                             "1000) SELECT x.i FROM n x, n y"),
              r))
        << q.lastError().toStdString();
    EXPECT_EQ(r.size(), 10000);
    EXPECT_TRUE(q.truncated());
    // The statement stopped there leaves nothing behind: the next one runs whole, also one
    // whose rows end exactly one past the limit.
    q.setRowLimit(1);
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(q.run(QStringLiteral("SELECT a FROM t ORDER BY a"), r)) << q.lastError().toStdString();
        EXPECT_EQ(r.size(), 1);
        EXPECT_TRUE(q.truncated());
    }
    q.setRowLimit(0);
    ASSERT_TRUE(q.run(QStringLiteral("SELECT a FROM t ORDER BY a"), r)) << q.lastError().toStdString();
    EXPECT_EQ(r.size(), 2);
    EXPECT_FALSE(q.truncated());
}

// On the server a long query is asked between the parts of its rows whether to go on, and
// huge rows end at the byte limit.
TEST_F(ServerReadOnlyQuery, AQueryIsCancelledBetweenItsPartsAndHugeRowsStopAtTheByteLimit)
{
    const QString million = QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                                           "WHERE i < 1000) SELECT x.i FROM n x, n y");
    int asked = 0;
    q.setKeepGoing([&asked] { return ++asked < 3; });
    QueryResult r;
    EXPECT_FALSE(q.run(million, r));
    EXPECT_TRUE(q.cancelled());
    EXPECT_EQ(q.lastError(), QStringLiteral("Abfrage abgebrochen."));
    EXPECT_EQ(asked, 3);
    EXPECT_TRUE(r.isEmpty());

    q.setKeepGoing({});
    q.setRowLimit(10000);
    q.setByteLimit(20 * 1024 * 1024);
    ASSERT_TRUE(
        q.run(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < "
                             "1000) SELECT i, REPEAT('x', 200000) FROM n"),
              r))
        << q.lastError().toStdString();
    EXPECT_TRUE(q.truncated());
    EXPECT_EQ(r.size(), 52);
}

// A statement the server works on long before its first row: "Abfrage abbrechen" stops it
// on the server (the hours of the count are not waited for).
TEST_F(ServerReadOnlyQuery, AStatementBeforeItsFirstRowIsStoppedOnTheServer)
{
    int asked = 0;
    q.setKeepGoing([&asked] { return ++asked < 5; });
    QueryResult r;
    QElapsedTimer t;
    t.start();
    EXPECT_FALSE(
        q.run(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < "
                             "1000) SELECT count(*) FROM n w, n x, n y, n z"),
              r));
    EXPECT_LT(t.elapsed(), 60000);
    EXPECT_TRUE(q.cancelled());
    EXPECT_EQ(q.lastError(), QStringLiteral("Abfrage abgebrochen."));
    EXPECT_EQ(asked, 5);
    // The connection serves the next statement.
    q.setKeepGoing([] { return true; });
    ASSERT_TRUE(q.run(QStringLiteral("SELECT a FROM t ORDER BY a"), r)) << q.lastError().toStdString();
    EXPECT_EQ(r.size(), 2);
}

TEST_F(ServerReadOnlyQuery, ReadsAndRefusesEveryWrite)
{
    QueryResult r;
    ASSERT_TRUE(q.run(QStringLiteral("SELECT a FROM t ORDER BY a"), r)) << q.lastError().toStdString();
    ASSERT_EQ(r.size(), 2);
    ASSERT_TRUE(q.run(QStringLiteral("show tables"), r)) << q.lastError().toStdString();
    const qint64 before = rows();
    for (const char *sql : kWriting) {
        EXPECT_FALSE(q.run(QString::fromLatin1(sql), r)) << sql;
        EXPECT_TRUE(q.refused()) << sql;
        EXPECT_FALSE(q.lastError().isEmpty()) << sql;
        EXPECT_EQ(rows(), before) << sql;
    }
    EXPECT_FALSE(q.run(QStringLiteral("SET SESSION TRANSACTION READ WRITE; delete from t"), r));
    EXPECT_EQ(rows(), before);

    // The server's own forms: a file written, a locking read, a sequence drawn, a write in
    // an executable comment; and reads that only name such words.
    const struct
    {
        const char *sql;
        bool read;
    } forms[] = {
        {"SELECT a FROM t INTO OUTFILE '/tmp/kita-t.txt'", false},
        {"SELECT a FROM t /*!50000 INTO OUTFILE '/tmp/kita-t.txt' */", false},
        {"SELECT a FROM t FOR UPDATE", false},
        {"SELECT a FROM t LOCK IN SHARE MODE", false},
        {"SELECT 1 /*! ; DELETE FROM t */", false},
        {"SELECT REPLACE('Größe', 'ö', 'ő') # delete from t", true},
        {"SELECT `delete` FROM (SELECT 'x\\' delete' AS `delete`) d", true},
        {"SELECT a FROM t WHERE a = 1 -- ; drop table t", true},
    };
    for (const auto &f : forms) {
        SCOPED_TRACE(f.sql);
        EXPECT_EQ(q.run(QString::fromUtf8(f.sql), r), f.read) << q.lastError().toStdString();
        EXPECT_EQ(q.refused(), !f.read);
        if (!f.read) {
            EXPECT_EQ(q.lastError(), QStringLiteral("Die Anweisung würde Daten ändern und wird nicht "
                                                    "ausgeführt: Abfragen können nur lesen."));
        }
    }
    EXPECT_EQ(rows(), before);
}

// On the server the lock would be taken by the login of read rights and held as the
// installation's export lock until the window closes; the sequence would give its number
// where the login may draw one.
TEST_F(ServerReadOnlyQuery, LockSequenceFileAndTimeFunctionsAreRefusedByName)
{
    ASSERT_TRUE(admin.exec(QStringLiteral("CREATE OR REPLACE SEQUENCE s")));
    const QString onSequence = QStringLiteral(" ON ") + db->name() + QStringLiteral(".s ");
    ASSERT_TRUE(
        admin.exec(QStringLiteral("GRANT INSERT") + onSequence + QStringLiteral("TO 'kitaro'@'localhost'")));
    expectRefusedByName(q);
    EXPECT_EQ(admin.selectValue(QStringLiteral("SELECT IS_FREE_LOCK('kita.beitragsexport.kita')")).toInt(),
              1);
    EXPECT_EQ(admin.selectValue(QStringLiteral("SELECT NEXT VALUE FOR s")).toInt(), 1);
    EXPECT_TRUE(admin.exec(QStringLiteral("REVOKE INSERT") + onSequence +
                           QStringLiteral("FROM 'kitaro'@'localhost'")));
    EXPECT_TRUE(admin.exec(QStringLiteral("DROP SEQUENCE s")));
}

// The statement runs on the server until its time is up there; the tool says so in its
// own words.
TEST_F(ServerReadOnlyQuery, AStatementIsStoppedByTheServerAtTheTimeLimit)
{
    q.setTimeLimit(1);
    QueryResult r;
    EXPECT_FALSE(
        q.run(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < "
                             "1000) SELECT count(*) FROM n x, n y, n z"),
              r));
    EXPECT_EQ(q.lastError(),
              QStringLiteral("Die Abfrage lief länger als 1 Sekunden und wurde vom Server beendet."));
    EXPECT_FALSE(q.cancelled());
    // The connection serves the next statement, with no time limit left from before.
    q.setTimeLimit(0);
    ASSERT_TRUE(q.run(QStringLiteral("SELECT a FROM t ORDER BY a"), r)) << q.lastError().toStdString();
    EXPECT_EQ(r.size(), 2);
}

// A connection the server has lost is said as such and closed, so that the tool opens a new
// one for the next query instead of failing on the dead one.
TEST_F(ServerReadOnlyQuery, ALostConnectionIsToldAndClosed)
{
    QueryResult r;
    ASSERT_TRUE(q.run(QStringLiteral("SELECT CONNECTION_ID()"), r)) << q.lastError().toStdString();
    ASSERT_TRUE(admin.exec(QStringLiteral("KILL CONNECTION ") + QString::number(r.rows.at(0).at(0).toInt())));
    EXPECT_FALSE(q.run(QStringLiteral("SELECT a FROM t"), r));
    EXPECT_EQ(q.lastError(), QStringLiteral("Die Verbindung zum Server ist abgebrochen; die Abfrage kann "
                                            "erneut ausgeführt werden."));
    EXPECT_TRUE(r.isEmpty());
    EXPECT_FALSE(q.isOpen());
}

// The read-only login named through the data source: its entries (the socket) come from
// the source, the login from the string; umlauts and ş arrive as they are stored.
TEST_F(ServerReadOnlyQuery, ADataSourceIsReadForItsServer)
{
    ASSERT_TRUE(admin.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS namen (name varchar(40)) CHARACTER SET "
                                          "utf8mb4")));
    ASSERT_TRUE(admin.exec(QStringLiteral("DELETE FROM namen")));
    ASSERT_TRUE(
        admin.exec(QStringLiteral("INSERT INTO namen VALUES (?)"), {Value(QStringLiteral("Ayşe Größ"))}));
    ReadOnlyQuery viaSource;
    ASSERT_TRUE(
        viaSource.openServer(QStringLiteral("DSN=kita-test;UID=kitaro;PWD=nur-lesen;DATABASE=") + db->name()))
        << viaSource.lastError().toStdString();
    QueryResult r;
    ASSERT_TRUE(viaSource.run(
        QStringLiteral("SELECT name, 12.50 AS betrag, DATE('2025-10-06') AS tag FROM namen"), r))
        << viaSource.lastError().toStdString();
    ASSERT_EQ(r.size(), 1);
    EXPECT_EQ(r.rows.at(0).at(0).toString(), QStringLiteral("Ayşe Größ"));
    EXPECT_DOUBLE_EQ(r.rows.at(0).at(1).toDouble(), 12.5);
    EXPECT_EQ(r.rows.at(0).at(2).toDate(), QDate(2025, 10, 6));
    EXPECT_FALSE(viaSource.run(QStringLiteral("delete from namen"), r));
    EXPECT_TRUE(viaSource.refused());
}

// What the process doing a query holds stays bounded by the tool's limits whatever the
// server could send: a result of about a gigabyte of wide rows and one without end. Each
// runs in a process of its own, which reports its peak resident memory.
TEST_F(ServerReadOnlyQuery, AHugeOrEndlessResultStaysWithinTheMemoryOfTheLimits)
{
    QString conn = db->connectionString();
    conn.replace(QStringLiteral("UID=kita;PWD=kita-test"), QStringLiteral("UID=kitaro;PWD=nur-lesen"));
    const QString rows =
        QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i "
                       "< 1000) ");
    const struct
    {
        const char *name;
        QString sql;
        int kept; // rows the limits keep
    } cases[] = {
        // 230 x 230 rows of 20,000 characters: 1 GB; the byte limit holds about 2,600 of them
        // (two bytes a character and the three values).
        {"a gigabyte",
         rows + QStringLiteral("SELECT x.i, y.i AS j, REPEAT('x', 20000) FROM n x, n y WHERE "
                               "x.i <= 230 AND y.i <= 230"),
         int(100LL * 1024 * 1024 / (40000 + 3 * qint64(sizeof(Value))))},
        // A billion rows: the row limit ends it.
        {"endless", rows + QStringLiteral("SELECT x.i, REPEAT('y', 1000) FROM n x, n y, n z"), 10000},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("KITA_QUERY_CONNECTION"), conn);
        env.insert(QStringLiteral("KITA_QUERY_SQL"), c.sql);
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_also_run_disabled_tests"),
                     QStringLiteral("--gtest_filter=ReadOnlyQueryChild.DISABLED_Run")});
        ASSERT_TRUE(child.waitForFinished(120000));
        const QString out = QString::fromUtf8(child.readAllStandardOutput());
        EXPECT_EQ(child.exitCode(), 0) << out.toStdString();
        const QRegularExpressionMatch m =
            QRegularExpression(QStringLiteral("ran=(\\d) rows=(\\d+) truncated=(\\d) peak=(\\d+)"))
                .match(out);
        ASSERT_TRUE(m.hasMatch()) << out.toStdString();
        EXPECT_EQ(m.captured(1), QStringLiteral("1")) << out.toStdString();
        EXPECT_EQ(m.captured(2).toInt(), c.kept);
        EXPECT_EQ(m.captured(3), QStringLiteral("1"));
        EXPECT_LT(m.captured(4).toLongLong(), 200LL * 1024) << "peak in kB";
    }
}

// The child of the test above: the query with the query tool's limits, then its peak
// resident memory from the system. Its address space is bounded, so that a fault that
// holds the whole result ends in a failed allocation rather than in the machine's memory.
TEST(ReadOnlyQueryChild, DISABLED_Run)
{
    const rlimit space{3ull << 30, 3ull << 30};
    setrlimit(RLIMIT_AS, &space);
    ReadOnlyQuery q;
    ASSERT_TRUE(q.openServer(qEnvironmentVariable("KITA_QUERY_CONNECTION"))) << q.lastError().toStdString();
    q.setRowLimit(10000);
    q.setByteLimit(100LL * 1024 * 1024);
    QueryResult r;
    const bool ran = q.run(qEnvironmentVariable("KITA_QUERY_SQL"), r);
    QFile status(QStringLiteral("/proc/self/status"));
    ASSERT_TRUE(status.open(QIODevice::ReadOnly));
    const QRegularExpressionMatch peak = QRegularExpression(QStringLiteral("VmHWM:\\s*(\\d+) kB"))
                                             .match(QString::fromLatin1(status.readAll()));
    ASSERT_TRUE(peak.hasMatch());
    std::printf("ran=%d rows=%d truncated=%d peak=%s %s\n", ran ? 1 : 0, int(r.size()), q.truncated() ? 1 : 0,
                peak.captured(1).toLatin1().constData(), q.lastError().toUtf8().constData());
    std::fflush(stdout);
}

} // namespace
