// The administrator's query connection cannot write, whatever the statement says:
// on the local database file and on the server through a login with read rights only.

#include "data/odbcconnection.h"
#include "data/readonlyquery.h"
#include "data/sqliteconnection.h"
#include "server/mariadbenv.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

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
// on the server (the two minutes of the statement are not waited for).
TEST_F(ServerReadOnlyQuery, AStatementBeforeItsFirstRowIsStoppedOnTheServer)
{
    int asked = 0;
    q.setKeepGoing([&asked] { return ++asked < 5; });
    QueryResult r;
    QElapsedTimer t;
    t.start();
    EXPECT_FALSE(q.run(QStringLiteral("SELECT SLEEP(120)"), r));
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
        {"SELECT NEXTVAL(s)", false},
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

} // namespace
