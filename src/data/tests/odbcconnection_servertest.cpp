// The ODBC connection against the private MariaDB server: bound values of every
// type round-trip, transactions, errors, and a lost connection.

#include "data/odbcconnection.h"
#include "server/mariadbenv.h"

#include <QDate>
#include <QDateTime>
#include <gtest/gtest.h>

using namespace kita;
using kita::testing::ScratchDatabase;

namespace {

class OdbcServer : public ::testing::Test
{
protected:
    void SetUp() override
    {
        KITA_REQUIRE_MARIADB(*db);
        ASSERT_TRUE(c.open(db->connectionString())) << c.lastError().toStdString();
    }
    ScratchDatabase *db = &kita::testing::sharedScratch();
    OdbcConnection c;
};

TEST_F(OdbcServer, BoundValuesRoundTripWithTheirTypes)
{
    ASSERT_TRUE(c.exec(QStringLiteral("DROP TABLE IF EXISTS \"t1\"")));
    ASSERT_TRUE(c.exec(QStringLiteral(
        "CREATE TABLE \"t1\" (\"id\" int(11) NOT NULL auto_increment PRIMARY KEY, \"name\" varchar(40) NOT "
        "NULL "
        "default '', \"faktor\" decimal(6,2) NOT NULL default '0', \"betrag\" decimal(12,4) NOT NULL default "
        "'0.0000', \"datum\" date NOT NULL default '0000-00-00', \"zeit\" datetime NOT NULL default "
        "'0000-00-00 00:00:00', \"aktiv\" tinyint(1) NOT NULL default '0', \"notiz\" mediumtext NOT NULL) "
        "ENGINE=InnoDB DEFAULT CHARSET=utf8mb4")))
        << c.lastError().toStdString();
    const QString memo = QString(70000, u'x') + QStringLiteral("Ende");
    const QString name = QStringLiteral("Müller-Lüdenscheidt 'Ä' \\ ß");
    ASSERT_TRUE(
        c.exec(QStringLiteral("INSERT INTO \"t1\" (\"name\", \"faktor\", \"betrag\", \"datum\", \"zeit\", "
                              "\"aktiv\", \"notiz\") VALUES (?, ?, ?, ?, ?, ?, ?)"),
               {name, 1.3, Money::fromUnits(125000), QDate(2025, 12, 24),
                QDateTime(QDate(2025, 1, 2), QTime(3, 4, 5)), true, Value::memo(memo)}))
        << c.lastError().toStdString();
    const qint64 id = c.lastInsertId();
    EXPECT_GT(id, 0);
    ASSERT_TRUE(
        c.exec(QStringLiteral("INSERT INTO \"t1\" (\"name\", \"datum\", \"zeit\", \"notiz\") VALUES (?, ?, "
                              "?, ?)"),
               {QString(), QDate(), QDateTime(), QString()}))
        << c.lastError().toStdString();

    QueryResult r;
    ASSERT_TRUE(
        c.query(QStringLiteral("SELECT \"name\", \"faktor\", \"betrag\", \"datum\", \"zeit\", \"aktiv\", "
                               "\"notiz\" FROM \"t1\" ORDER BY \"id\""),
                {}, r));
    ASSERT_EQ(r.size(), 2);
    EXPECT_EQ(r.rows[0][0].toString(), name);
    EXPECT_DOUBLE_EQ(r.rows[0][1].toDouble(), 1.3);
    EXPECT_EQ(r.rows[0][2].toMoney().units(), 125000);
    EXPECT_EQ(r.rows[0][3].toDate(), QDate(2025, 12, 24));
    EXPECT_EQ(r.rows[0][4].toDateTime(), QDateTime(QDate(2025, 1, 2), QTime(3, 4, 5)));
    EXPECT_EQ(r.rows[0][5].toInt(), 1);
    EXPECT_EQ(r.rows[0][6].toString(), memo);
    // Empty dates are stored as the zero date and read back empty.
    EXPECT_FALSE(r.rows[1][3].toDate().isValid());
    EXPECT_FALSE(r.rows[1][4].toDateTime().isValid());
    EXPECT_EQ(r.columns[0].type, u'C');
    EXPECT_EQ(r.columns[3].type, u'D');

    // A zero date is found by the translated empty-date condition.
    EXPECT_EQ(c.selectValue(QStringLiteral("SELECT COUNT(*) FROM \"t1\" WHERE ") +
                            c.preparecmd(QStringLiteral("datum == {}")))
                  .toInt(),
              1);
}

TEST_F(OdbcServer, RowCountsAndErrors)
{
    ASSERT_TRUE(
        c.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS t2 (id int PRIMARY KEY, v int) ENGINE=InnoDB")));
    ASSERT_TRUE(c.exec(QStringLiteral("DELETE FROM t2")));
    ASSERT_TRUE(c.exec(QStringLiteral("INSERT INTO t2 VALUES (?, ?), (?, ?)"), {1, 10, 2, 20}));
    EXPECT_EQ(c.changes(), 2);
    EXPECT_TRUE(c.exec(QStringLiteral("UPDATE t2 SET v = 0 WHERE id = ?"), {99}));
    EXPECT_EQ(c.changes(), 0);
    EXPECT_FALSE(c.exec(QStringLiteral("INSERT INTO t2 VALUES (?, ?)"), {1, 5}));
    EXPECT_EQ(c.lastNativeError(), 1062);
    EXPECT_EQ(c.lastErrorKind(), Connection::ErrorKind::Constraint);
    EXPECT_FALSE(c.exec(QStringLiteral("SELECT * FROM missing_table")));
    EXPECT_EQ(c.lastNativeError(), 1146);
    EXPECT_FALSE(c.lastError().isEmpty());
}

TEST_F(OdbcServer, NestedTransactionsRollBackInnerLevels)
{
    ASSERT_TRUE(c.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS t3 (id int PRIMARY KEY) ENGINE=InnoDB")));
    ASSERT_TRUE(c.exec(QStringLiteral("DELETE FROM t3")));
    ASSERT_TRUE(c.begin());
    ASSERT_TRUE(c.exec(QStringLiteral("INSERT INTO t3 VALUES (1)")));
    ASSERT_TRUE(c.begin());
    ASSERT_TRUE(c.exec(QStringLiteral("INSERT INTO t3 VALUES (2)")));
    ASSERT_TRUE(c.rollback());
    ASSERT_TRUE(c.commit());
    EXPECT_EQ(c.selectValue(QStringLiteral("SELECT COUNT(*) FROM t3")).toInt(), 1);
    ASSERT_TRUE(c.begin());
    ASSERT_TRUE(c.exec(QStringLiteral("INSERT INTO t3 VALUES (3)")));
    ASSERT_TRUE(c.rollback());
    EXPECT_EQ(c.selectValue(QStringLiteral("SELECT COUNT(*) FROM t3")).toInt(), 1);
}

TEST_F(OdbcServer, LostConnectionIsReopenedWithTheSessionMode)
{
    c.close();
    c.setSessionStatement(QStringLiteral("SET SESSION sql_mode='NO_ENGINE_SUBSTITUTION,ANSI_QUOTES'"));
    ASSERT_TRUE(c.open(db->connectionString()));
    int reconnects = 0;
    c.onReconnect = [&](bool ok) { reconnects += ok ? 1 : 100; };
    const qint64 first = c.selectValue(QStringLiteral("SELECT CONNECTION_ID()")).toInt();
    OdbcConnection killer;
    ASSERT_TRUE(killer.open(db->connectionString()));
    ASSERT_TRUE(killer.exec(QStringLiteral("KILL ") + QString::number(first)));
    const QString mode = c.selectValue(QStringLiteral("SELECT @@SESSION.sql_mode")).toString();
    EXPECT_EQ(reconnects, 1);
    EXPECT_TRUE(mode.contains(QStringLiteral("ANSI_QUOTES"))) << mode.toStdString();
    EXPECT_NE(c.selectValue(QStringLiteral("SELECT CONNECTION_ID()")).toInt(), first);
}

TEST_F(OdbcServer, ChangeInsideATransactionIsNotRepeatedAfterALoss)
{
    ASSERT_TRUE(c.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS t4 (id int PRIMARY KEY) ENGINE=InnoDB")));
    const qint64 id = c.selectValue(QStringLiteral("SELECT CONNECTION_ID()")).toInt();
    ASSERT_TRUE(c.begin());
    OdbcConnection killer;
    ASSERT_TRUE(killer.open(db->connectionString()));
    ASSERT_TRUE(killer.exec(QStringLiteral("KILL ") + QString::number(id)));
    EXPECT_FALSE(c.exec(QStringLiteral("INSERT INTO t4 VALUES (7)")));
    EXPECT_TRUE(c.lostConnection());
    c.rollback();
}

} // namespace
