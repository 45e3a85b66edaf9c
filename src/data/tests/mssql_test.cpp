// MS SQL Server cannot run here: its table script, literals, translations and
// schema statements are compared with a reviewed golden text.

#include "data/mssql.h"
#include "data/odbcconnection.h"
#include "data/odbcdialect.h"
#include "data/serverupdate.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <gtest/gtest.h>

namespace kita {
namespace {

// Compares the text that the MS SQL and MySQL helpers produce with expected text; nothing here
// opens a server connection. goldenText() feeds two small table definitions, a list of values,
// some conditions and some names through the helpers and joins the results under four headings,
// and the first test holds that text against a file line by line. The sections and their entries
// come in a fixed order, so a line added in the middle shifts the ones after it and the file has
// to change with it. The other tests carry their expected results in tables of cases next to the
// code.
TableDef childTable()
{
    // Width and decimals default to 0, so a field that states no decimals, such as stufe with 'N',
    // 2, gets 0 of them.
    const auto fd = [](const char *n, char t, int w = 0, int d = 0) {
        return FieldDef{QString::fromLatin1(n), QChar(t), w, d};
    };
    TableDef t;
    // This name has a prefix, a backslash and an extension, while settingsTable() uses a bare one;
    // the script shows the table name made from each.
    t.name = QStringLiteral("%d\\srvkind.dbf");
    t.keyField = QStringLiteral("kindnr");
    // The list covers the types I, C, N, Y, D, T, L and M, with N both with decimals (6, 2) and
    // without. The last field is called else, a reserved word in SQL, so the script is only valid
    // if column names are quoted.
    t.fields = {fd("kindnr", 'I', 4), fd("name", 'C', 30),  fd("kz", 'C', 2),     fd("faktor", 'N', 6, 2),
                fd("stufe", 'N', 2),  fd("anzahl", 'N', 5), fd("betrag", 'Y', 8), fd("geburt", 'D', 8),
                fd("anldat", 'T', 8), fd("aktiv", 'L', 1),  fd("notiz", 'M', 4),  fd("else", 'C', 1)};
    // One tag is a plain column and the other an expression over the same column, which SQL Server
    // cannot index directly in the way it indexes a column.
    t.tags = {{QStringLiteral("name"), QStringLiteral("name"), false},
              {QStringLiteral("upname"), QStringLiteral("upper(name)"), false}};
    return t;
}

// Differs from childTable() where the script may take another path: system scope, a character key
// instead of an integer one, and no tags.
TableDef settingsTable()
{
    TableDef t;
    t.name = QStringLiteral("srvcode");
    t.keyField = QStringLiteral("id");
    t.scope = TableScope::System;
    t.fields = {FieldDef{QStringLiteral("id"), u'C', 4, 0}, FieldDef{QStringLiteral("bez"), u'C', 40, 0}};
    return t;
}

QString goldenText()
{
    const TableDef kind = childTable(), code = settingsTable();
    // The script takes pointers to the two local tables, which live until the function returns.
    QString out =
        QStringLiteral("== table script\r\n") + serverTableScript(SqlDialect::MsSql, {&kind, &code});

    out += QStringLiteral("== literals\r\n");
    const struct
    {
        const char *label;
        Value value;
        char type;
        int length;
    } literals[] = {
        {"date", QDate(2025, 12, 24), 'D', 0},
        {"empty date", QDate(), 'D', 0},
        {"date before 1900", QDate(1899, 12, 31), 'D', 0},
        {"date-time", QDateTime(QDate(2025, 1, 2), QTime(3, 4, 5)), 'T', 0},
        {"date-time in 2600", QDateTime(QDate(2600, 1, 1), QTime(0, 0)), 'T', 0},
        {"empty date-time", QDateTime(), 'T', 0},
        {"decimal N", 1.25, 'N', 0},
        {"whole I", 2.5, 'I', 0},
        {"money", Money::fromCents(1250), 'Y', 0},
        {"logical", true, 'L', 0},
        {"null logical", Value(), 'L', 0},
        {"text with quote and backslash", QStringLiteral(" L'Atelier \\ "), 'C', 0},
        {"text cut to length", QStringLiteral("Müllerstraße 12"), 'C', 6},
        {"X trimmed and cut", QStringLiteral("  abcdef  "), 'X', 4},
        {"memo", QStringLiteral("Zeile 1\r\nZeile 'zwei'"), 'M', 0},
    };
    for (const auto &l : literals)
        out += QString::fromLatin1(l.label) + QStringLiteral(": ") +
               mssqlLiteral(l.value, QChar(l.type), l.length) + QStringLiteral("\r\n");

    out += QStringLiteral("== translations\r\n");
    // The last condition holds .T., == and {} inside a quoted text, which shows how the
    // translation treats operators that are only data.
    for (const char *t : {"datum = {}", "datum != {}", "allt(name) == 'Nord' .and. aktiv = .T.",
                          "dow(datum) = 2", "padr(name, 10) = rpad(x, 3)", "isfindstr('a', name) = 1",
                          "substr(name, 1, 2) # 'ab'", "name = '.T. == {}'"})
        out += QString::fromLatin1(t) + QStringLiteral(" => ") + translateToMsSql(QString::fromLatin1(t)) +
               QStringLiteral("\r\n");

    out += QStringLiteral("== schema operations\r\n");
    out += xodbcmssql::constraintsOfColumnSql() + QStringLiteral("\r\n");
    // The patterns come as a list and are put one to a line, so a pattern more or less shows up as
    // a line of its own in the comparison.
    out += xodbcmssql::constraintNamePatterns(QStringLiteral("beitrart"), QStringLiteral("BERFORMEL"))
               .join(QStringLiteral("\r\n")) +
           QStringLiteral("\r\n");
    out += xodbcmssql::constraintNamePatterns(QStringLiteral("kind"), QStringLiteral("NAME"))
               .join(QStringLiteral("\r\n")) +
           QStringLiteral("\r\n");
    out += xodbcmssql::dropConstraintSql(QStringLiteral("portalm"), QStringLiteral("FK_portalm_kind")) +
           QStringLiteral("\r\n");
    out += xodbcmssql::isConstraintSql() + QStringLiteral("\r\n");
    out += xodbcmssql::indexSql() + QStringLiteral("\r\n");
    out += xodbcmssql::dropIndexSql(QStringLiteral("kind"), QStringLiteral("NAME")) + QStringLiteral("\r\n");
    // The object is not connected; its fields only supply the driver, server and database for the
    // connection string.
    xodbcmssql ms;
    ms.codbcdriver = QStringLiteral("FreeTDS");
    ms.cserver = QStringLiteral("srv\\didi");
    ms.cdatabase = QStringLiteral("Data");
    // In an ODBC connection string a semicolon ends an attribute and a closing brace ends a braced
    // value. The password a;b}c has both, so it only survives if it is put in braces with its own
    // brace doubled.
    out += ms.userConnectionString(QStringLiteral("anna"), QStringLiteral("a;b}c")) + QStringLiteral("\r\n");
    return out;
}

TEST(MsSqlText, ScriptLiteralsTranslationsAndStatementsMatchTheGoldenText)
{
    const QString path = QStringLiteral(KITA_TEST_DATA "/mssql-golden.txt");
    const QString actual = goldenText();
    // With the variable set, the file is written first and then read back below, so such a run
    // compares the new text with itself; the difference shows in the file.
    if (qEnvironmentVariableIsSet("KITA_WRITE_GOLDEN")) {
        QFile out(path);
        // Opened without the text flag, so the line ends are written as the \r\n they are on each
        // platform, which the split below relies on.
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        // The file object goes out of scope with this block, which flushes and closes it before
        // the same path is opened for reading.
        out.write(actual.toUtf8());
    }
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    const QString golden = QString::fromUtf8(f.readAll());
    const QStringList want = golden.split(QStringLiteral("\r\n")), got = actual.split(QStringLiteral("\r\n"));
    // Runs to the end of the longer list; value() gives an empty string past the end of the
    // shorter one instead of failing. EXPECT lets one run report each differing line.
    for (qsizetype i = 0; i < qMax(want.size(), got.size()); ++i)
        EXPECT_EQ(got.value(i).toStdString(), want.value(i).toStdString()) << "line " << i + 1;
}

// A column that can already hold what the program needs is left alone, so a wider one is not
// shrunk: varchar(60) serves for varchar(30), but varchar(20) does not.
TEST(ServerColumns, OnlyNarrowerColumnsOrOtherKindsAreChanged)
{
    const struct
    {
        // The first is the type the server names, the second the one the program would create.
        // char and varchar count as one kind, and a length of max or -1 as unlimited. The number
        // after an integer type is ignored: int(11) serves for int(4). For decimals both the total
        // and the decimals must suffice, so decimal(6,1) is changed for decimal(6,2).
        const char *reported, *rendered;
        bool change;
    } cases[] = {
        {"varchar(30)", "varchar(30)", false},
        {"varchar(60)", "varchar(30)", false},
        {"varchar(20)", "varchar(30)", true},
        {"char(8)", "varchar(12)", true},
        {"varchar(12)", "char(8)", false},
        {"varchar(max)", "varchar(2000)", false},
        {"char(-1)", "varchar(2000)", false},
        {"text", "mediumtext", true},
        {"longtext", "mediumtext", false},
        {"int(11)", "int(4)", false},
        {"bigint(20)", "int(11)", false},
        {"tinyint(3)", "int(11)", true},
        {"int", "tinyint", false},
        {"decimal(12,4)", "decimal(6,2)", false},
        {"decimal(6,1)", "decimal(6,2)", true},
        {"decimal(5,2)", "decimal(6,2)", true},
        {"money", "money", false},
        {"int(11)", "varchar(10)", true},
        {"varchar(10)", "int(11)", true},
        {"date", "datetime", true},
        {"datetime", "date", true},
        {"tinyint(1)", "tinyint(1)", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(serverColumnNeedsChange(QString::fromLatin1(c.reported), QString::fromLatin1(c.rendered)),
                  c.change)
            << c.reported << " for " << c.rendered;
}

// Money counts ten-thousandths, so -25000 units are -2.5 and become -3. The text "2.5" is rounded
// like the number, and a missing value becomes 0, not NULL.
TEST(ServerLiterals, WholeNumbersRoundHalvesAwayFromZeroOnBothServers)
{
    const struct
    {
        Value value;
        const char *want;
    } cases[] = {
        {2.5, "3"},
        {-2.5, "-3"},
        {2.49, "2"},
        {Money::fromUnits(-25000), "-3"},
        {QStringLiteral("2.5"), "3"},
        {qint64(7), "7"},
        {Value(), "0"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(mysqlLiteral(c.value, u'I').toStdString(), c.want) << c.value.toString().toStdString();
        EXPECT_EQ(mssqlLiteral(c.value, u'I').toStdString(), c.want) << c.value.toString().toStdString();
    }
    // Numbers of type N keep their decimals: the column is decimal, rounding would lose data.
    EXPECT_EQ(mysqlLiteral(2.5, u'N'), QStringLiteral("2.5"));
}

// MySQL and the foreign reader quote alike with backslashes; they differ in their dates and
// times and in an empty one, and only MySQL cuts a text to its width.
TEST(ServerLiterals, MySqlAndTheReaderDifferOnlyInDatesAndWidths)
{
    // The width 3 below goes only to MySQL. Type C is trimmed before it is cut, so the first text
    // starts at its Ł and gives three characters, not bytes; type M is trimmed but not cut; type X
    // keeps its leading blank, which counts towards the three.
    const struct
    {
        Value value;
        char type;
        const char *mysql, *reader;
    } cases[] = {
        {QDate(2025, 3, 4), 'D', "'2025-03-04'", "'04.03.2025'"},
        {QDate(), 'D', "'0000-00-00'", "''"},
        {QDateTime(QDate(2025, 3, 4), QTime(7, 5, 9)), 'T', "'2025-03-04 07:05:09'", "'04.03.2025 07:05:09'"},
        {Value(), 'T', "'0000-00-00 00:00:00'", "''"},
        {QStringLiteral(" Łódź's \\ "), 'C', "'Łód'", "'Łódź''s \\\\'"},
        {QStringLiteral(" Łódź "), 'M', "'Łódź'", "'Łódź'"},
        {QStringLiteral(" Ősz "), 'X', "' Ős'", "' Ősz '"},
        {true, 'L', "1", "1"},
        {qint64(12), 'I', "12", "12"},
        {Value(), '?', "''", "''"},
    };
    for (const auto &c : cases) {
        // The expected texts hold UTF-8, so fromLatin1 would turn each Ł into two characters.
        EXPECT_EQ(mysqlLiteral(c.value, QChar::fromLatin1(c.type), 3), QString::fromUtf8(c.mysql)) << c.type;
        EXPECT_EQ(readerLiteral(c.value, QChar::fromLatin1(c.type)), QString::fromUtf8(c.reader)) << c.type;
    }
}

// The program's reads of the first rows end with LIMIT n, which MS SQL Server does not
// know; the connection sends them as SELECT TOP n. MySQL keeps them.
TEST(MsSqlText, ATrailingLimitBecomesTop)
{
    // TOP has to follow DISTINCT in T-SQL, so it cannot simply go after the first word. A LIMIT
    // inside quotes is data and stays, a closing semicolon goes with the clause, and a name in
    // double quotes gets brackets.
    const struct
    {
        const char *in, *out;
    } cases[] = {
        {"SELECT fullname FROM sysuse WHERE usernr = ? LIMIT 1",
         "SELECT TOP 1 fullname FROM sysuse WHERE usernr = ?"},
        {"select distinct a FROM t ORDER BY a limit 5", "select distinct TOP 5 a FROM t ORDER BY a"},
        {"SELECT 1 FROM t LIMIT 1;", "SELECT TOP 1 1 FROM t"},
        {"SELECT a FROM t WHERE b = 'LIMIT 1'", "SELECT a FROM t WHERE b = 'LIMIT 1'"},
        {"UPDATE t SET a = 1", "UPDATE t SET a = 1"},
        {"SELECT \"lkey\" FROM t LIMIT 1", "SELECT TOP 1 [lkey] FROM t"},
    };
    // Neither connection is opened: normalize() works on the text by the dialect given here.
    const OdbcConnection mssql(SqlDialect::MsSql);
    const OdbcConnection mysql(SqlDialect::MySql);
    for (const auto &c : cases) {
        EXPECT_EQ(mssql.normalize(QString::fromLatin1(c.in)), QString::fromLatin1(c.out)) << c.in;
        // The statement with a double-quoted name is left out for MySQL; the check for unchanged
        // text covers only the others.
        if (!QString::fromLatin1(c.in).contains(u'"')) {
            EXPECT_EQ(mysql.normalize(QString::fromLatin1(c.in)), QString::fromLatin1(c.in)) << c.in;
        }
    }
}

} // namespace
} // namespace kita
