// The query connection reads a statement as the server will read it. On a server whose
// sessions take no backslash for an escape (NO_BACKSLASH_ESCAPES) and read "..." as a name
// (ANSI_QUOTES), a text that the default reading takes for one literal writes a file there.
// The server is one of the test's own, so that its mode is set for every new session
// without touching the shared fixture's.

#include "data/odbcconnection.h"
#include "data/readonlyquery.h"
#include "server/privatemariadb.h"

#include <QFile>
#include <QStringList>
#include <gtest/gtest.h>

using namespace kita;

namespace {

TEST(ReadOnlyQuerySqlMode, TheGateReadsQuotesAsTheSessionsSqlModeDoes)
{
    kita::testing::PrivateMariaDb server;
    QString error;
    ASSERT_TRUE(server.startWithDatabase(QStringLiteral("kita"), &error)) << error.toStdString();
    OdbcConnection admin;
    ASSERT_TRUE(admin.open(server.connectionString(QStringLiteral("kita"))))
        << admin.lastError().toStdString();
    for (const char *sql : {
             "CREATE TABLE t (a int)",
             "INSERT INTO t VALUES (1)",
             "CREATE USER 'kitaro'@'localhost' IDENTIFIED BY 'nur-lesen'",
             "GRANT SELECT ON kita.* TO 'kitaro'@'localhost'",
             // More than the query login should have: the refusal must not rest on it.
             "GRANT FILE ON *.* TO 'kitaro'@'localhost'",
             "SET GLOBAL sql_mode = CONCAT_WS(',', NULLIF(@@GLOBAL.sql_mode, ''), 'NO_BACKSLASH_ESCAPES', "
             "'ANSI_QUOTES')",
         })
        ASSERT_TRUE(admin.exec(QString::fromLatin1(sql))) << sql << ": " << admin.lastError().toStdString();
    QString conn = server.connectionString(QStringLiteral("kita"));
    conn.replace(QStringLiteral("UID=kita;PWD=kita-test"), QStringLiteral("UID=kitaro;PWD=nur-lesen"));
    ReadOnlyQuery q;
    ASSERT_TRUE(q.openServer(conn)) << q.lastError().toStdString();

    const QString file = server.folder() + QStringLiteral("/written.txt");
    const QString noWrite = QStringLiteral(
        "Die Anweisung würde Daten ändern und wird nicht ausgeführt: Abfragen können nur lesen.");
    const struct
    {
        QString sql;
        QString refusal; // "" for a read
        QString shown;   // the read's first value
    } cases[] = {
        {QStringLiteral("SELECT '\\' INTO OUTFILE '%1' -- '").arg(file), noWrite, {}},
        {QStringLiteral("SELECT a AS \"b\\\" FROM t INTO OUTFILE '%1' -- \"").arg(file), noWrite, {}},
        {QStringLiteral("SELECT \"GET_LOCK\"('kita.beitragsexport.kita', 0)"),
         QStringLiteral(
             "Die Anweisung verwendet GET_LOCK und wird nicht ausgeführt: Abfragen können nur lesen."),
         {}},
        {QStringLiteral("SELECT '\\' AS a"), {}, QStringLiteral("\\")},
        {QStringLiteral("SELECT a AS \"b\\\" FROM t"), {}, QStringLiteral("1")},
        {QStringLiteral("SELECT 'it''s \\' AS a -- '"), {}, QStringLiteral("it's \\")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.sql.toStdString());
        QueryResult r;
        const bool ran = q.run(c.sql, r);
        if (c.refusal.isEmpty()) {
            ASSERT_TRUE(ran) << q.lastError().toStdString();
            ASSERT_EQ(r.size(), 1);
            EXPECT_EQ(r.rows.at(0).value(0).toString(), c.shown);
        } else {
            EXPECT_FALSE(ran);
            EXPECT_TRUE(q.refused());
            EXPECT_EQ(q.lastError(), c.refusal);
        }
        EXPECT_FALSE(QFile::exists(file));
    }
    EXPECT_EQ(admin.selectValue(QStringLiteral("SELECT IS_FREE_LOCK('kita.beitragsexport.kita')")).toInt(),
              1);
}

// The gate reads comments and blanks as the server does, in every way of quoting: "--" is a
// comment only before an ASCII blank or a control character, and a Unicode space is part of
// a name. Each trick hides the rest of its line from a gate that took "--" and such a space
// for a comment; the server runs that rest.
TEST(ReadOnlyQuerySqlMode, TheGateReadsCommentsAndBlanksAsTheServerDoes)
{
    kita::testing::PrivateMariaDb server;
    QString error;
    ASSERT_TRUE(server.startWithDatabase(QStringLiteral("kita"), &error)) << error.toStdString();
    OdbcConnection admin;
    ASSERT_TRUE(admin.open(server.connectionString(QStringLiteral("kita"))))
        << admin.lastError().toStdString();
    for (const char *sql : {
             "CREATE TABLE t (a int)",
             "INSERT INTO t VALUES (1)",
             "CREATE SEQUENCE s",
             "CREATE USER 'kitaro'@'localhost' IDENTIFIED BY 'nur-lesen'",
             "GRANT SELECT ON kita.* TO 'kitaro'@'localhost'",
             // More than the query login should have: the refusal must not rest on it.
             "GRANT FILE ON *.* TO 'kitaro'@'localhost'",
             "GRANT INSERT ON kita.s TO 'kitaro'@'localhost'",
         })
        ASSERT_TRUE(admin.exec(QString::fromLatin1(sql))) << sql << ": " << admin.lastError().toStdString();
    const QString defaultMode = admin.selectValue(QStringLiteral("SELECT @@GLOBAL.sql_mode")).toString();
    QString conn = server.connectionString(QStringLiteral("kita"));
    conn.replace(QStringLiteral("UID=kita;PWD=kita-test"), QStringLiteral("UID=kitaro;PWD=nur-lesen"));

    const QString file = server.folder() + QStringLiteral("/written.txt");
    const QString noWrite = QStringLiteral(
        "Die Anweisung würde Daten ändern und wird nicht ausgeführt: Abfragen können nur lesen.");
    const QString named =
        QStringLiteral("Die Anweisung verwendet %1 und wird nicht ausgeführt: Abfragen können nur lesen.");
    const struct
    {
        QString sql;
        QString refusal; // "" for a read
        QString shown;   // the read's first value
    } cases[] = {
        {QStringLiteral("SELECT 1 --\u00A0x FROM (SELECT 1 AS \u00A0x) d INTO OUTFILE '%1'").arg(file),
         noWrite,
         {}},
        {QStringLiteral("SELECT 1 --\u3000x FROM (SELECT 1 AS \u3000x) d WHERE "
                        "GET_LOCK('kita.beitragsexport.kita', 0)"),
         named.arg(QStringLiteral("GET_LOCK")),
         {}},
        {QStringLiteral("SELECT 1 --\u0085x + (NEXT VALUE FOR s) FROM (SELECT 1 AS \u0085x) d"),
         named.arg(QStringLiteral("NEXT VALUE FOR")),
         {}},
        {QStringLiteral("SELECT 1 --\u2028x FROM (SELECT 1 AS \u2028x) d WHERE MASTER_GTID_WAIT('0-1-9', 1)"),
         named.arg(QStringLiteral("MASTER_GTID_WAIT")),
         {}},
        {QStringLiteral("SELECT MASTER_POS_WAIT('log.000001', 4, 1)"),
         named.arg(QStringLiteral("MASTER_POS_WAIT")),
         {}},
        // What the server takes for a comment or a name is read as such.
        {QStringLiteral("SELECT 'x' AS a --\u0001 DELETE FROM t"), {}, QStringLiteral("x")},
        {QStringLiteral("SELECT 'y' AS a --\t; DROP TABLE t"), {}, QStringLiteral("y")},
        {QStringLiteral("SELECT \u00A0INTO FROM (SELECT 2 AS \u00A0INTO) d"), {}, QStringLiteral("2")},
    };
    for (const QString &mode :
         {defaultMode, QStringLiteral("NO_BACKSLASH_ESCAPES"), QStringLiteral("ANSI_QUOTES"),
          QStringLiteral("NO_BACKSLASH_ESCAPES,ANSI_QUOTES")}) {
        SCOPED_TRACE(mode.toStdString());
        ASSERT_TRUE(admin.exec(QStringLiteral("SET GLOBAL sql_mode = '%1'").arg(mode)))
            << admin.lastError().toStdString();
        ReadOnlyQuery q;
        ASSERT_TRUE(q.openServer(conn)) << q.lastError().toStdString();
        for (const auto &c : cases) {
            SCOPED_TRACE(c.sql.toStdString());
            QueryResult r;
            const bool ran = q.run(c.sql, r);
            if (c.refusal.isEmpty()) {
                ASSERT_TRUE(ran) << q.lastError().toStdString();
                ASSERT_EQ(r.size(), 1);
                EXPECT_EQ(r.rows.at(0).value(0).toString(), c.shown);
            } else {
                EXPECT_FALSE(ran);
                EXPECT_TRUE(q.refused());
                EXPECT_EQ(q.lastError(), c.refusal);
            }
            EXPECT_FALSE(QFile::exists(file));
            EXPECT_EQ(
                admin.selectValue(QStringLiteral("SELECT IS_FREE_LOCK('kita.beitragsexport.kita')")).toInt(),
                1);
        }
    }
    EXPECT_EQ(admin.selectValue(QStringLiteral("SELECT COUNT(*) FROM t")).toInt(), 1);
    EXPECT_EQ(admin.selectValue(QStringLiteral("SELECT NEXT VALUE FOR s")).toInt(), 1);
}

} // namespace
