// The ODBC connection against the private MariaDB server: bound values of every
// type round-trip, transactions, errors, and a lost connection.

#include "data/cursors.h"
#include "data/odbcconnection.h"
#include "data/sqliteconnection.h"
#include "server/mariadbenv.h"

#include <QDate>
#include <QDateTime>
#include <ctime>
#include <gtest/gtest.h>
#include <iterator>

using namespace kita;
using kita::testing::ScratchDatabase;

namespace {

// Sends statements through an OdbcConnection to a real server and checks what comes back: values,
// types, row counts, error codes and the state after a lost session. SetUp() opens a new
// connection for each test, but the tables stay in the scratch database, so tests that count or
// list rows first drop or empty their own; t6 is even made with different columns by several
// tests. Two tests open a second connection to end the session of the first. One copies a server
// result into a local SQLite database.
class OdbcServer : public ::testing::Test
{
protected:
    // A fatal failure here keeps the test body from running, so the tests can take c as open.
    void SetUp() override
    {
        KITA_REQUIRE_MARIADB(*db);
        ASSERT_TRUE(c.open(db->connectionString())) << c.lastError().toStdString();
    }
    // Only pointed to; the fixture does not delete it.
    ScratchDatabase *db = &kita::testing::sharedScratch();
    // GoogleTest builds a new fixture for each test, so session settings, errors and prepared
    // statements of one test do not reach the next.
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
    // 70004 characters are more than the 65535 bytes a plain text column holds, hence the
    // mediumtext column. The word at the end shows that the tail was not cut off.
    const QString memo = QString(70000, u'x') + QStringLiteral("Ende");
    // The quote and the backslash would need escaping in a literal; as a bound value they must
    // arrive unchanged.
    const QString name = QStringLiteral("Müller-Lüdenscheidt 'Ä' \\ ß");
    // 125000 units are 12.5000, which the four decimals of betrag hold exactly, so the check below
    // can compare whole units instead of doubles.
    ASSERT_TRUE(
        c.exec(QStringLiteral("INSERT INTO \"t1\" (\"name\", \"faktor\", \"betrag\", \"datum\", \"zeit\", "
                              "\"aktiv\", \"notiz\") VALUES (?, ?, ?, ?, ?, ?, ?)"),
               {name, 1.3, Money::fromUnits(125000), QDate(2025, 12, 24),
                QDateTime(QDate(2025, 1, 2), QTime(3, 4, 5)), true, Value::memo(memo)}))
        << c.lastError().toStdString();
    // Read before the second insert, which draws a new number from the same auto_increment column.
    const qint64 id = c.lastInsertId();
    EXPECT_GT(id, 0);
    // The empty text and dates go into NOT NULL columns, so the insert only succeeds if they are
    // not sent as NULL. The columns left out take their defaults.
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
    // The type letters are derived from the result: varchar gives C and date gives D.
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
    // The table may remain from an earlier run, so it is emptied instead of created anew.
    ASSERT_TRUE(
        c.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS t2 (id int PRIMARY KEY, v int) ENGINE=InnoDB")));
    ASSERT_TRUE(c.exec(QStringLiteral("DELETE FROM t2")));
    // One flat list of values fills both rows in order: (1, 10) and (2, 20).
    ASSERT_TRUE(c.exec(QStringLiteral("INSERT INTO t2 VALUES (?, ?), (?, ?)"), {1, 10, 2, 20}));
    EXPECT_EQ(c.changes(), 2);
    // An update that finds no row is a success, and the count must fall from the 2 of the insert
    // to 0.
    EXPECT_TRUE(c.exec(QStringLiteral("UPDATE t2 SET v = 0 WHERE id = ?"), {99}));
    EXPECT_EQ(c.changes(), 0);
    // The key 1 is taken. The server reports 1062 for a duplicate key, which the connection sorts
    // as a constraint error; 1146 below means that the table does not exist.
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
    // In MariaDB a second plain BEGIN would commit the open transaction, so the inner level has to
    // be undone by other means. The rollback below removes only row 2, and the commit then keeps
    // row 1.
    ASSERT_TRUE(c.begin());
    ASSERT_TRUE(c.exec(QStringLiteral("INSERT INTO t3 VALUES (2)")));
    ASSERT_TRUE(c.rollback());
    ASSERT_TRUE(c.commit());
    EXPECT_EQ(c.selectValue(QStringLiteral("SELECT COUNT(*) FROM t3")).toInt(), 1);
    // Shows that the levels are back at zero: this begin opens a real transaction again, so its
    // rollback removes row 3 and the count stays 1.
    ASSERT_TRUE(c.begin());
    ASSERT_TRUE(c.exec(QStringLiteral("INSERT INTO t3 VALUES (3)")));
    ASSERT_TRUE(c.rollback());
    EXPECT_EQ(c.selectValue(QStringLiteral("SELECT COUNT(*) FROM t3")).toInt(), 1);
}

TEST_F(OdbcServer, LostConnectionIsReopenedWithTheSessionMode)
{
    // SetUp() has already opened c without the session statement, so it is closed, given the
    // statement and opened again.
    c.close();
    c.setSessionStatement(QStringLiteral("SET SESSION sql_mode='NO_ENGINE_SUBSTITUTION,ANSI_QUOTES'"));
    ASSERT_TRUE(c.open(db->connectionString()));
    int reconnects = 0;
    // A success adds 1 and a failure 100, so the single value 1 below stands for exactly one
    // successful attempt and no failed one.
    c.onReconnect = [&](bool ok) { reconnects += ok ? 1 : 100; };
    const qint64 first = c.selectValue(QStringLiteral("SELECT CONNECTION_ID()")).toInt();
    // The session is ended from a second connection, so c learns of it only when it sends its next
    // statement.
    OdbcConnection killer;
    ASSERT_TRUE(killer.open(db->connectionString()));
    ASSERT_TRUE(killer.exec(QStringLiteral("KILL ") + QString::number(first)));
    // This is the first statement after the loss. It must reconnect, run the session statement
    // again and then repeat the read, or the mode would lack ANSI_QUOTES.
    const QString mode = c.selectValue(QStringLiteral("SELECT @@SESSION.sql_mode")).toString();
    EXPECT_EQ(reconnects, 1);
    EXPECT_TRUE(mode.contains(QStringLiteral("ANSI_QUOTES"))) << mode.toStdString();
    // A different number proves a new session; without it the test would also pass if the KILL had
    // done nothing to c.
    EXPECT_NE(c.selectValue(QStringLiteral("SELECT CONNECTION_ID()")).toInt(), first);
}

// The server rolls back the open transaction when its session ends. If the insert were repeated on
// a new session, it would run without the work that came before it, so it has to fail and leave
// the loss visible.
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
    // Ends the transaction on the side of c; its result is left open because the server's session
    // is already gone.
    c.rollback();
}

// A long result comes in blocks of rows: every value reads as it was stored, texts
// that fill their column with four-byte characters, empty and zero values, over
// the first small block and the later large ones; a result with a memo or a text
// longer than the buffers, row by row; the same statement again after a shorter read.
TEST_F(OdbcServer, LongResultsReadEveryValueOfEveryRow)
{
    ASSERT_TRUE(c.exec(QStringLiteral("DROP TABLE IF EXISTS t5")));
    ASSERT_TRUE(c.exec(QStringLiteral(
        "CREATE TABLE t5 (id int PRIMARY KEY, name varchar(10) NOT NULL, betrag decimal(12,4) NULL, "
        "datum date NOT NULL, zeit datetime NOT NULL, anzahl bigint NULL, lang varchar(2000) NOT NULL, "
        "notiz mediumtext NOT NULL) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4")))
        << c.lastError().toStdString();
    constexpr int kRows = 2500;
    // Each of the ten lone high surrogates is replaced by a full emoji. That makes ten characters,
    // which just fill varchar(10), but 20 UTF-16 units and 40 bytes in UTF-8, so a buffer sized by
    // the column's character count alone would be too small.
    const QString wide = QString(10, QChar(0xD83D)).replace(QChar(0xD83D), QStringLiteral("\U0001F600"));
    const auto name = [&](int i) { return i % 3 == 0 ? wide : QStringLiteral("Kind %1").arg(i); };
    // Each seventh row gets an empty date in a NOT NULL column, which has to read back as an
    // invalid date.
    const auto datum = [](int i) { return i % 7 == 0 ? QDate() : QDate(2020, 1, 1).addDays(i % 1000); };
    const auto zeit = [](int i) { return QDateTime(QDate(2024, 1, 1).addDays(i % 300), QTime(8, i % 60)); };
    // Odd rows hold 1500 characters of two bytes each, even rows an empty text, so long and empty
    // values alternate.
    const auto lang = [](int i) { return i % 2 ? QString(1500, u'ä') : QString(); };
    // The length grows with the row and the number stands at the end: row 1 has 212 characters,
    // row 40 has 8442. A cut text or one from another row would differ.
    const auto notiz = [](int i) { return QString(i * 211, u'x') + QString::number(i); };
    // One transaction around the 2500 inserts spares the server a commit for each row.
    ASSERT_TRUE(c.begin());
    // Amounts are missing in each fifth row and counts in each fourth, so NULLs fall on different
    // rows of a block. Only the first 40 rows have a memo, and only those are read with it below.
    for (int i = 1; i <= kRows; ++i)
        ASSERT_TRUE(c.exec(QStringLiteral("INSERT INTO t5 VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                           {i, name(i), i % 5 == 0 ? Value() : Value(Money::fromCents(i * 125)), datum(i),
                            zeit(i), i % 4 == 0 ? Value() : Value(qint64(i) * 1000000007), lang(i),
                            Value::memo(i <= 40 ? notiz(i) : QString())}))
            << i << ' ' << c.lastError().toStdString();
    ASSERT_TRUE(c.commit());

    // Leaves out lang and notiz, so the columns are short enough to be read in blocks. beides is
    // computed by the server and is wider than the name column it is made from.
    const QString plain = QStringLiteral(
        "SELECT id, name, betrag, datum, zeit, anzahl, CONCAT(name, '-', id) AS beides FROM t5 ORDER BY id");
    // The limit is a bound value, so the text stays the same for all three runs. The short read in
    // the middle must not show rows left in the buffers, nor spoil the long read after it.
    for (const int limit : {kRows, 3, kRows}) {
        QueryResult r;
        ASSERT_TRUE(c.query(plain + QStringLiteral(" LIMIT ?"), {limit}, r)) << c.lastError().toStdString();
        ASSERT_EQ(r.size(), limit);
        for (int i = 1; i <= limit; ++i) {
            const QList<Value> &row = r.rows[i - 1];
            ASSERT_EQ(row.size(), 7);
            EXPECT_EQ(row[0].toInt(), i);
            EXPECT_EQ(row[1].toString(), name(i)) << i;
            // The amount was stored as i * 125 cents, so row 3 has 375 cents and reads 3.75, which
            // is 3 * 1.25.
            if (i % 5 == 0)
                EXPECT_TRUE(row[2].isNull()) << i;
            else
                EXPECT_DOUBLE_EQ(row[2].toDouble(), i * 1.25) << i;
            EXPECT_EQ(row[3].toDate(), datum(i)) << i;
            EXPECT_EQ(row[4].toDateTime(), zeit(i)) << i;
            // The products need 64 bits: row 2499 holds 2499000017493.
            if (i % 4 == 0)
                EXPECT_TRUE(row[5].isNull()) << i;
            else
                EXPECT_EQ(row[5].toInt(), qint64(i) * 1000000007) << i;
            EXPECT_EQ(row[6].toString(), name(i) + u'-' + QString::number(i)) << i;
        }
    }

    QueryResult r;
    // The date stands after the two long columns, so it is only right if reading a long value in
    // pieces leaves the columns behind it readable.
    ASSERT_TRUE(
        c.query(QStringLiteral("SELECT id, notiz, lang, datum FROM t5 WHERE id <= 40 ORDER BY id"), {}, r))
        << c.lastError().toStdString();
    ASSERT_EQ(r.size(), 40);
    for (int i = 1; i <= 40; ++i) {
        EXPECT_EQ(r.rows[i - 1][0].toInt(), i);
        EXPECT_EQ(r.rows[i - 1][1].toString(), notiz(i)) << i;
        EXPECT_EQ(r.rows[i - 1][2].toString(), lang(i)) << i;
        EXPECT_EQ(r.rows[i - 1][3].toDate(), datum(i)) << i;
    }
}

// A long result is handed on in parts and copied into a local cursor part by part:
// every row arrives once and in order, an empty result leaves no cursor, and a part
// the receiver refuses ends the reading.
TEST_F(OdbcServer, LongResultsGoInPartsIntoALocalCursor)
{
    ASSERT_TRUE(c.exec(QStringLiteral("DROP TABLE IF EXISTS t6")));
    ASSERT_TRUE(c.exec(QStringLiteral("CREATE TABLE t6 (id int PRIMARY KEY, name varchar(20) NOT NULL, "
                                      "datum date NULL) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4")));
    // With parts of 1000 this gives four full parts and a last one of 500.
    constexpr int kRows = 4500;
    const auto datum = [](int i) { return i % 9 == 0 ? QDate() : QDate(2021, 3, 1).addDays(i % 400); };
    ASSERT_TRUE(c.begin());
    for (int i = 1; i <= kRows; ++i)
        ASSERT_TRUE(c.exec(QStringLiteral("INSERT INTO t6 VALUES (?, ?, ?)"),
                           {i, QStringLiteral("Kind Ä%1").arg(i), datum(i)}));
    ASSERT_TRUE(c.commit());
    const QString all = QStringLiteral("SELECT id, name, datum FROM t6 WHERE id <= ? ORDER BY id");

    QList<int> sizes;
    // Counts on across the parts, so a row lost, doubled or out of order at a border between two
    // parts shows as a wrong id.
    int next = 1;
    ASSERT_TRUE(c.queryParts(all, {kRows}, 1000, [&](QueryResult &part) {
        EXPECT_EQ(part.columns.size(), 3);
        sizes << part.size();
        for (const QList<Value> &row : std::as_const(part.rows))
            EXPECT_EQ(row.value(0).toInt(), next++);
        return true;
    }));
    EXPECT_EQ(sizes, (QList<int>{1000, 1000, 1000, 1000, 500}));
    int parts = 0;
    // The first part is accepted (1 < 2) and the second refused (2 < 2 is false). The call then
    // returns false and no third part comes.
    EXPECT_FALSE(c.queryParts(all, {kRows}, 1000, [&](QueryResult &) { return ++parts < 2; }));
    EXPECT_EQ(parts, 2);
    sizes.clear();
    // No id is 0 or less, yet the receiver is called once, with no rows but with the three
    // columns, so it can learn the shape of an empty result.
    ASSERT_TRUE(c.queryParts(all, {0}, 1000, [&](QueryResult &part) {
        EXPECT_EQ(part.columns.size(), 3);
        sizes << part.size();
        return true;
    }));
    EXPECT_EQ(sizes, QList<int>{0});

    SqliteConnection local;
    ASSERT_TRUE(local.open(QStringLiteral(":memory:")));
    // The return value is the number of rows copied, the same across all parts as kRows.
    EXPECT_EQ(cursor::fill(local, c, QStringLiteral("curt6"), all, {kRows}), kRows);
    QueryResult r;
    ASSERT_TRUE(cursor::read(local, QStringLiteral("curt6"), r));
    ASSERT_EQ(r.size(), kRows);
    for (int i = 1; i <= kRows; ++i) {
        ASSERT_EQ(r.rows[i - 1][0].toInt(), i);
        EXPECT_EQ(r.rows[i - 1][1].toString(), QStringLiteral("Kind Ä%1").arg(i));
        EXPECT_EQ(r.rows[i - 1][2].toDate(), datum(i)) << i;
    }
    // Filled again under the same name with no rows: the cursor of 4500 rows from before must go
    // as well, not stay with its old content.
    EXPECT_EQ(cursor::fill(local, c, QStringLiteral("curt6"), all, {0}), 0);
    EXPECT_FALSE(cursor::exists(local, QStringLiteral("curt6")));
}

// Times of the server read as local times exactly as their text reads, on days
// with and without a change of summer time (Europe/Berlin), the hour that does
// not exist and the one that comes twice among them, many to a day.
TEST_F(OdbcServer, LocalTimesReadAsTheirTextAcrossSummerTime)
{
    const QByteArray was = qgetenv("TZ");
    // qgetenv() gives an empty result both for a variable that is unset and for one that is empty;
    // this flag keeps the two apart for the restore at the end.
    const bool had = qEnvironmentVariableIsSet("TZ");
    qputenv("TZ", "Europe/Berlin");
    // The C library takes over a changed TZ for certain only after tzset(). The datetime column
    // itself has no time zone, so the server's values do not depend on this.
    tzset();
    ASSERT_TRUE(c.exec(QStringLiteral("DROP TABLE IF EXISTS t6")));
    ASSERT_TRUE(c.exec(QStringLiteral("CREATE TABLE t6 (id int PRIMARY KEY, zeit datetime NOT NULL)")));
    QStringList texts;
    // Steps of 25 minutes give 58 times a day. On 2025-03-30 the times 02:05, 02:30 and 02:55 fall
    // into the hour that is skipped; on 2025-10-26 the same times occur twice. The seconds vary
    // too: minute 125 gives 02:05:06.
    for (const char *day : {"2025-03-29", "2025-03-30", "2025-03-31", "2025-10-26", "2025-12-24"})
        for (int minutes = 0; minutes < 24 * 60; minutes += 25)
            texts << QStringLiteral("%1 %2:%3:%4")
                         .arg(QLatin1String(day))
                         .arg(minutes / 60, 2, 10, QChar(u'0'))
                         .arg(minutes % 60, 2, 10, QChar(u'0'))
                         .arg(minutes % 7, 2, 10, QChar(u'0'));
    // Adds the borders of the two special hours, the start of the epoch, and a summer day beyond
    // 2038, where 32-bit times end.
    texts << QStringLiteral("2025-03-30 02:00:00") << QStringLiteral("2025-10-26 02:00:00")
          << QStringLiteral("2025-10-26 03:00:00") << QStringLiteral("1970-01-01 00:00:00")
          << QStringLiteral("2099-07-01 12:00:00");
    // Bound as text, so the server stores the digits as they stand and no local time conversion
    // takes part in writing them.
    for (int i = 0; i < texts.size(); ++i)
        ASSERT_TRUE(c.exec(QStringLiteral("INSERT INTO t6 VALUES (?, ?)"), {i, texts[i]}))
            << c.lastError().toStdString();
    QueryResult r;
    ASSERT_TRUE(c.query(QStringLiteral("SELECT zeit FROM t6 ORDER BY id"), {}, r));
    ASSERT_EQ(r.size(), texts.size());
    for (int i = 0; i < texts.size(); ++i) {
        // As the reader takes the text: the local time of its date and time, else
        // as fromString reads it, else the day.
        const QDate day = QDate::fromString(texts[i].left(10), QStringLiteral("yyyy-MM-dd"));
        QDateTime want(day, QTime::fromString(texts[i].mid(11), QStringLiteral("HH:mm:ss")));
        if (!want.isValid())
            want = QDateTime::fromString(texts[i], QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        if (!want.isValid())
            want = QDateTime(day, QTime(0, 0));
        const QDateTime got = r.rows[i][0].toDateTime();
        EXPECT_EQ(got.isValid(), want.isValid()) << texts[i].toStdString();
        EXPECT_EQ(got.date(), want.date()) << texts[i].toStdString();
        EXPECT_EQ(got.time(), want.time()) << texts[i].toStdString();
        // Date and time alone cannot tell the two passes of the repeated hour apart. The point in
        // time and the offset can: 7200 seconds in summer time, 3600 after it.
        EXPECT_EQ(got.toMSecsSinceEpoch(), want.toMSecsSinceEpoch()) << texts[i].toStdString();
        EXPECT_EQ(got.offsetFromUtc(), want.offsetFromUtc()) << texts[i].toStdString();
        EXPECT_EQ(got.timeSpec(), want.timeSpec()) << texts[i].toStdString();
    }
    if (had)
        qputenv("TZ", was);
    else
        qunsetenv("TZ");
    // Needed again so that the C library follows the restored variable in the tests that come
    // after.
    tzset();
}

// One statement run again and again keeps its values bound where they fit: each run
// stores its own value, whatever the runs before it bound (longer and shorter texts,
// a missing value, numbers, amounts, dates, long texts and memos).
TEST_F(OdbcServer, AStatementRunAgainStoresEachRunsOwnValue)
{
    ASSERT_TRUE(c.exec(QStringLiteral("DROP TABLE IF EXISTS t6")));
    ASSERT_TRUE(c.exec(QStringLiteral("CREATE TABLE t6 (id int PRIMARY KEY, v mediumtext NULL) ENGINE=InnoDB "
                                      "DEFAULT CHARSET=utf8mb4")));
    // 304 characters, but 604 bytes in UTF-8, since ł takes two; the text after it is short again
    // and must not keep any of this one's tail.
    const QString longName = QString(300, u'ł') + QStringLiteral("Ende");
    const QString longText = QString(5000, u'ő') + QStringLiteral("Schluss");
    // The order matters: each value follows one of another length or kind, such as a short name
    // after the long one, a text after a missing value and a number after a text. Sorting the list
    // by kind would lose these changes.
    const struct
    {
        Value value;
        QString stored; // null: no value
    } cases[] = {
        {QStringLiteral("Şahin"), QStringLiteral("Şahin")},
        {longName, longName},
        {QStringLiteral("Łucja"), QStringLiteral("Łucja")},
        {Value(), QString()},
        {QStringLiteral("Kovács Lőrinc"), QStringLiteral("Kovács Lőrinc")},
        {qint64(42), QStringLiteral("42")},
        {QStringLiteral(""), QStringLiteral("")},
        {Money::fromCents(1250), QStringLiteral("12.5000")},
        {QDate(2025, 12, 24), QStringLiteral("2025-12-24")},
        {longText, longText},
        {QStringLiteral("Wójcik"), QStringLiteral("Wójcik")},
        {Value::memo(QStringLiteral("Notiz ş")), QStringLiteral("Notiz ş")},
        {1.25, QStringLiteral("1.25")},
        {true, QStringLiteral("1")},
        {QDateTime(QDate(2025, 1, 2), QTime(3, 4, 5)), QStringLiteral("2025-01-02 03:04:05")},
        {Value(), QString()},
        {QStringLiteral("Ayşe"), QStringLiteral("Ayşe")},
    };
    const QString insert = QStringLiteral("INSERT INTO t6 (id, v) VALUES (?, ?)");
    int id = 0;
    for (const auto &k : cases) {
        // Counts from 1 in the order of the list, so that row i of the result below belongs to
        // case i.
        ++id;
        ASSERT_TRUE(c.exec(insert, {qint64(id), k.value})) << id << ": " << c.lastError().toStdString();
    }
    // A refused run between them leaves the next one its own value too.
    EXPECT_FALSE(c.exec(insert, {qint64(1), QStringLiteral("doppelt")}));
    ASSERT_TRUE(c.exec(insert, {qint64(++id), QStringLiteral("Łukasz")})) << c.lastError().toStdString();
    QueryResult r;
    ASSERT_TRUE(c.query(QStringLiteral("SELECT v FROM t6 ORDER BY id"), {}, r));
    // The 17 cases and Łukasz make 18 rows; the refused run raised neither id nor the number of
    // rows.
    ASSERT_EQ(r.size(), id);
    for (int i = 0; i < int(std::size(cases)); ++i) {
        SCOPED_TRACE(i + 1);
        // A null QString stands for NULL, while the empty text in the list is not null and must
        // come back as a text. Comparing strings alone would not tell the two apart, as QString
        // treats them as equal.
        if (cases[i].stored.isNull())
            EXPECT_TRUE(r.rows[i][0].isNull()) << r.rows[i][0].toString().toStdString();
        else
            EXPECT_EQ(r.rows[i][0].toString(), cases[i].stored);
    }
    EXPECT_EQ(r.rows[id - 1][0].toString(), QStringLiteral("Łukasz"));
}

// A read run again describes its result once: the same text reads a long result, a
// short one and a long one again, and after this connection changed the column's
// type it reads the new values as the new type.
TEST_F(OdbcServer, AReadRunAgainReadsItsResultAsItIsNow)
{
    ASSERT_TRUE(c.exec(QStringLiteral("DROP TABLE IF EXISTS t7")));
    ASSERT_TRUE(c.exec(QStringLiteral("CREATE TABLE t7 (id int PRIMARY KEY, v int NOT NULL) ENGINE=InnoDB "
                                      "DEFAULT CHARSET=utf8mb4")));
    for (int i = 1; i <= 40; ++i)
        ASSERT_TRUE(c.exec(QStringLiteral("INSERT INTO t7 VALUES (?, ?)"), {qint64(i), qint64(i * 10)}));
    // The bound is a parameter, so the text is the same in each run and the statement can be used
    // again.
    const QString read = QStringLiteral("SELECT id, v FROM t7 WHERE id <= ? ORDER BY id");
    for (const int upTo : {40, 1, 40, 3}) {
        SCOPED_TRACE(upTo);
        QueryResult r;
        ASSERT_TRUE(c.query(read, {qint64(upTo)}, r));
        ASSERT_EQ(r.size(), upTo);
        for (int i = 0; i < upTo; ++i) {
            EXPECT_EQ(r.rows[i][0].toInt(), i + 1);
            EXPECT_EQ(r.rows[i][1].toInt(), (i + 1) * 10);
        }
    }
    // Changed through the same connection, whose description of the earlier result still says int.
    ASSERT_TRUE(c.exec(QStringLiteral("ALTER TABLE t7 MODIFY v varchar(20) NOT NULL")));
    ASSERT_TRUE(c.exec(QStringLiteral("UPDATE t7 SET v = ? WHERE id = 2"), {QStringLiteral("Łucja")}));
    QueryResult r;
    // Sends the same text as before the change. Row 1 was converted by the server, so its 10 is
    // now the text "10"; row 2 could not be read as a number at all.
    ASSERT_TRUE(c.query(read, {qint64(2)}, r));
    ASSERT_EQ(r.size(), 2);
    EXPECT_EQ(r.columns[1].type, u'C');
    EXPECT_EQ(r.rows[0][1].toString(), QStringLiteral("10"));
    EXPECT_EQ(r.rows[1][1].toString(), QStringLiteral("Łucja"));
}

} // namespace
