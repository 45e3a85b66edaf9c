// The developer copy of local tables to MySQL and the date check of the server
// database, against the private MariaDB server of the tests.

#include "data/catalogue.h"
#include "data/odbc.h"
#include "data/sqliteconnection.h"
#include "data/tablecopy.h"
#include "reservedtable.h"
#include "server/mariadbenv.h"
#include "support/clientfixture.h"

#include <QFile>
#include <QStringDecoder>

namespace kita::test {
namespace {

using kita::testing::ScratchDatabase;
using kita::testing::sharedScratch;

// Runs the table copy and the date check against a real server and compares the rows that arrive
// there. SetUp fills dev, the login the copy uses for its own connection, and opens server, a
// separate connection through which tests prepare and read tables. localDatabase() writes the
// SQLite source file for the copy. DateTestTest builds on this and adds the xodbc connection that
// the date check works on, with tables created afresh for each test.
class ServerToolsTest : public ClientFixture
{
protected:
    void SetUp() override
    {
        ClientFixture::SetUp();
        ScratchDatabase &scratch = sharedScratch();
        KITA_REQUIRE_MARIADB(scratch);
        dev.driver = QStringLiteral("{MariaDB Test}");
        dev.socket = kita::testing::mariadbSocket();
        dev.uid = QStringLiteral("kita");
        dev.pwd = QStringLiteral("kita-test");
        dev.database = scratch.name();
        dev.option = QStringLiteral("2");
        ASSERT_TRUE(server.open(scratch.connectionString())) << server.lastError().toStdString();
    }

    // Each row comes back as one string with its columns joined by a bar, as in "A1|eins".
    QStringList serverRows(const QString &sql) { return queryRows(server, sql); }

    // A local database of two tables: fees with every kind of value, and a table
    // with a text key that holds one key twice.
    QString localDatabase()
    {
        const QString file = dir.file(QStringLiteral("local.db"));
        SqliteConnection c;
        // EXPECT is used because the ASSERT macros need a function that returns void.
        EXPECT_TRUE(c.open(file));
        TableDef fees;
        fees.name = QStringLiteral("gebuehr");
        fees.keyField = QStringLiteral("nr");
        fees.fields = {
            FieldDef{QStringLiteral("nr"), u'I', 4},      FieldDef{QStringLiteral("bez"), u'C', 20},
            FieldDef{QStringLiteral("satz"), u'N', 6, 2}, FieldDef{QStringLiteral("betrag"), u'Y', 8},
            FieldDef{QStringLiteral("ab"), u'D', 8},      FieldDef{QStringLiteral("aktiv"), u'L', 1},
            FieldDef{QStringLiteral("notiz"), u'M', 4}};
        TableDef codes;
        // No key field is named here, and the local table accepts A1 twice; the clash appears only
        // on the server.
        codes.name = QStringLiteral("codes");
        codes.fields = {FieldDef{QStringLiteral("code"), u'C', 4},
                        FieldDef{QStringLiteral("text"), u'C', 20}};
        for (const TableDef *t : {&fees, &codes})
            for (const QString &sql : Catalogue::sqliteDdl(*t, QStringLiteral("main")))
                EXPECT_TRUE(c.exec(sql)) << c.lastError().toStdString();
        EXPECT_TRUE(
            c.exec(QStringLiteral("INSERT INTO gebuehr (nr, bez, satz, betrag, ab, aktiv, notiz) VALUES "
                                  "(9, 'Müller''s \\', 1.3, 125000, '2025-09-01', 1, 'a''b\\c'), "
                                  "(2, '  Kürzel  ', 0, 0, '', 0, '')")));
        EXPECT_TRUE(
            c.exec(QStringLiteral("INSERT INTO codes (code, text) VALUES ('A1', 'eins'), ('A1', 'doppelt'), "
                                  "('B''', 'zwei')")));
        return file;
    }

    DevSqlConnection dev;
    OdbcConnection server;
};

TEST_F(ServerToolsTest, CopyRecreatesAndFillsEveryTableOfTheFile)
{
    const QString file = localDatabase();
    for (int run = 0; run < 2; ++run) { // a second run replaces the first
        const ServerCopyResult res = qortomySQL(file, dev, dir.path());
        ASSERT_TRUE(res.connected);
        EXPECT_EQ(res.created, (QStringList{"gebuehr"}));
        // Of the three rows, A1 eins and B' zwei arrive and the second A1 is refused, so the table
        // counts as incomplete and is missing from the created list.
        EXPECT_EQ(res.incomplete, (QStringList{"codes: 2 von 3 Datensätzen"}));
        EXPECT_TRUE(res.refused.isEmpty());
        // The row whose key the server already holds is refused and shown; the rest go on.
        ASSERT_EQ(res.errors.size(), 1);
        EXPECT_EQ(res.errors.first(),
                  QStringLiteral("Error: INSERT INTO codes (code, text) VALUES ('A1', 'doppelt')"));
        EXPECT_EQ(serverRows(QStringLiteral(
                      "SELECT NR, BEZ, SATZ, BETRAG, AB, AKTIV, NOTIZ FROM gebuehr ORDER BY NR")),
                  (QStringList{"2|Kürzel|0|0||0|", "9|Müller's \\|1.3|12.5|2025-09-01|1|a'b\\c"}));
        EXPECT_EQ(serverRows(QStringLiteral("SELECT CODE, TEXT FROM codes ORDER BY CODE")),
                  (QStringList{"A1|eins", "B'|zwei"}));
    }
    QFile log(dir.file(QStringLiteral("sqlcreate.log")));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(log.readAll());
    // codes comes first although gebuehr was created first in the local file, so the log does not
    // follow the order of creation.
    EXPECT_TRUE(text.startsWith(QStringLiteral("CREATE TABLE `codes` (")));
    EXPECT_TRUE(text.contains(QStringLiteral("\r\nCREATE TABLE `gebuehr` (")));

    // One table only.
    ASSERT_TRUE(server.exec(QStringLiteral("DELETE FROM codes")));
    // The name is given in capitals although the table is called codes, so case must not matter.
    const ServerCopyResult one = oneqortomySQL(file, QStringLiteral("CODES"), dev, dir.path());
    EXPECT_EQ(one.incomplete, (QStringList{"codes: 2 von 3 Datensätzen"}));
    EXPECT_EQ(serverRows(QStringLiteral("SELECT count(*) FROM codes")), (QStringList{"2"}));
}

TEST_F(ServerToolsTest, ColumnsNamedLikeReservedWordsAreCopied)
{
    // The report bands have a column "else", the parameters one named "group".
    const QString file = dir.file(QStringLiteral("reserved.db"));
    // A fatal failure inside the helper returns from the helper alone; this wrapper ends the test
    // as well.
    ASSERT_NO_FATAL_FAILURE(writeReservedWordsTable(file));
    const ServerCopyResult res = qortomySQL(file, dev, dir.path());
    EXPECT_EQ(res.created, (QStringList{"bandcopy"}));
    EXPECT_TRUE(res.errors.isEmpty()) << res.errors.join(u'|').toStdString();
    // The test's own query needs the backticks too, because both names are reserved words of the
    // server.
    EXPECT_EQ(serverRows(QStringLiteral("SELECT ID, `GROUP`, `ELSE` FROM bandcopy")),
              (QStringList{"1|Kopf|sonst"}));
}

TEST_F(ServerToolsTest, FailedConnectionShowsTheStringWithoutPassword)
{
    // Only the login for the copy is spoiled; the fixture's server connection is already open.
    dev.pwd = QStringLiteral("falsch");
    const ServerCopyResult res = qortomySQL(localDatabase(), dev, dir.path());
    EXPECT_FALSE(res.connected);
    ASSERT_EQ(prompter.messages().size(), 1);
    EXPECT_EQ(prompter.messages().first(),
              QStringLiteral("Verbindung zu Server kann nicht aufgebaut werden!\r") +
                  dev.connectionString(false));
    // The expected text above comes from connectionString(false) itself, so the missing password
    // is checked on its own as well.
    EXPECT_FALSE(prompter.messages().first().contains(QStringLiteral("falsch")));
}

class DateTestTest : public ServerToolsTest
{
protected:
    void SetUp() override
    {
        ServerToolsTest::SetUp();
        // A failure or skip in the base SetUp returns only from that function. Without this check
        // the code below would go on with no server.
        if (HasFatalFailure() || IsSkipped())
            return;
        odbc.cconnstring = sharedScratch().connectionString();
        ASSERT_TRUE(odbc.connect());
        // The scratch database is shared, so tables left by an earlier test are dropped before
        // they are created with known rows.
        for (const char *sql :
             {"DROP TABLE IF EXISTS datetest", "DROP TABLE IF EXISTS textkey",
              "DROP TABLE IF EXISTS ohnedatum",
              "CREATE TABLE datetest (IDNR int NOT NULL PRIMARY KEY, NAME varchar(20) NOT NULL default '', "
              "GEBURT date NOT NULL default '0000-00-00', ENDE date NOT NULL default '0000-00-00')",
              "INSERT INTO datetest VALUES (1, 'a', '0215-03-01', '1900-01-01'), (2, 'b', '1815-07-09', "
              "'2099-12-31'), (3, 'c', '0005-01-31', '0000-00-00'), (4, 'd', '2150-06-30', '0150-02-02'), "
              "(5, 'e', '1990-05-05', '0299-12-24')",
              "CREATE TABLE textkey (CODE varchar(10) NOT NULL PRIMARY KEY, AB date NOT NULL default "
              "'0000-00-00')",
              "INSERT INTO textkey VALUES ('A''1', '2104-02-29'), ('A', '2000-01-01')",
              "CREATE TABLE ohnedatum (NR int NOT NULL PRIMARY KEY)"})
            ASSERT_TRUE(server.exec(QString::fromLatin1(sql)))
                << sql << ": " << server.lastError().toStdString();
    }

    // Builds the catalogue entries for one table: a T row with the name and, in fields, the key
    // column, then one F row per column. The shared did ties them together, and the columns are
    // numbered from 1 in the order given.
    static QList<PdcRow> table(const char *did, const char *name, const char *key,
                               const QList<QPair<const char *, const char *>> &fields)
    {
        PdcRow t;
        t.did = QString::fromLatin1(did);
        t.type = QStringLiteral("T");
        t.iname = QString::fromLatin1(name);
        t.fields = QString::fromLatin1(key);
        QList<PdcRow> rows{t};
        int n = 0;
        for (const auto &f : fields) {
            PdcRow r;
            r.did = t.did;
            r.type = QStringLiteral("F");
            r.fnr = ++n;
            r.iname = QString::fromLatin1(f.first);
            r.ftype = QString::fromLatin1(f.second);
            rows << r;
        }
        return rows;
    }

    QString protocolText(const QString &path)
    {
        QFile f(path);
        // An unreadable file gives an empty string, which fails the comparisons made with it.
        return f.open(QIODevice::ReadOnly) ? QStringDecoder("windows-1252").decode(f.readAll()) : QString();
    }

    xodbc odbc;
};

TEST_F(DateTestTest, CorrectsDatesOutsideTheRangeAndWritesTheProtocol)
{
    const QList<PdcRow> catalogue =
        table("dt", "datetest", "idnr", {{"idnr", "I"}, {"name", "C"}, {"geburt", "D"}, {"ende", "D"}}) +
        table("oh", "ohnedatum", "nr", {{"nr", "I"}}) +
        table("tk", "textkey", "code", {{"code", "C"}, {"ab", "D"}});
    QStringList opened;
    const DateTestResult res =
        pdcTestDateFields(odbc, catalogue, dir.path(), [&](const QString &p) { opened << p; });
    // Four values in geburt, two in ende and one in ab. The dates 1900-01-01 and 2099-12-31 are
    // left alone, so both ends belong to the range, and a zero date is not counted.
    EXPECT_EQ(res.corrections, 7);
    const QString stars(78, u'*');
    // The expected years show the rule by example: 0215 becomes 2015, 1815 becomes 1915, 0150
    // becomes 1950 and 0299 becomes 1999, while years past the range drop to 2099. 29.02.2104 also
    // loses a day, because 2099 has no 29 February. The numbering runs on across tables, and each
    // column is finished before the next one starts.
    EXPECT_EQ(protocolText(res.protocol),
              stars +
                  QStringLiteral("\r\nTabelle: datetest\r\n"
                                 "1 - Index: 1; Feld: geburt Wert: 01.03.0215 korrigiert zu: 01.03.2015\r\n"
                                 "2 - Index: 2; Feld: geburt Wert: 09.07.1815 korrigiert zu: 09.07.1915\r\n"
                                 "3 - Index: 3; Feld: geburt Wert: 31.01.0005 korrigiert zu: 31.01.2005\r\n"
                                 "4 - Index: 4; Feld: geburt Wert: 30.06.2150 korrigiert zu: 30.06.2099\r\n"
                                 "5 - Index: 4; Feld: ende Wert: 02.02.0150 korrigiert zu: 02.02.1950\r\n"
                                 "6 - Index: 5; Feld: ende Wert: 24.12.0299 korrigiert zu: 24.12.1999\r\n") +
                  stars + QStringLiteral("\r\nTabelle: ohnedatum\r\n") + stars +
                  QStringLiteral("\r\nTabelle: textkey\r\n"
                                 "7 - Index: A'1; Feld: ab Wert: 29.02.2104 korrigiert zu: 28.02.2099\r\n"));
    // The zero date in row 3 is unchanged and reads as an empty column.
    EXPECT_EQ(serverRows(QStringLiteral("SELECT IDNR, GEBURT, ENDE FROM datetest ORDER BY IDNR")),
              (QStringList{"1|2015-03-01|1900-01-01", "2|1915-07-09|2099-12-31", "3|2005-01-31|",
                           "4|2099-06-30|1950-02-02", "5|1990-05-05|1999-12-24"}));
    // The key A'1 holds a quote, so the correction has to quote it properly to reach that row; the
    // row with key A keeps its date.
    EXPECT_EQ(serverRows(QStringLiteral("SELECT CODE, AB FROM textkey ORDER BY CODE")),
              (QStringList{"A|2000-01-01", "A'1|2099-02-28"}));
    EXPECT_EQ(prompter.messages().last(), QStringLiteral("7 ungültige Datumswerte gefunden"));
    EXPECT_EQ(opened, (QStringList{res.protocol}));

    // A second run finds nothing: the protocol is written but not opened.
    opened.clear();
    // Also proves that the corrections were really written, as the same catalogue now yields none.
    const DateTestResult again =
        pdcTestDateFields(odbc, catalogue, dir.path(), [&](const QString &p) { opened << p; });
    EXPECT_EQ(again.corrections, 0);
    EXPECT_TRUE(opened.isEmpty());
    // The last heading is followed by no entry.
    EXPECT_TRUE(protocolText(again.protocol).endsWith(QStringLiteral("Tabelle: textkey\r\n")));
    EXPECT_EQ(prompter.messages().last(), QStringLiteral("Alle Datumswerte sind im zulässigen Bereich!"));
}

TEST_F(DateTestTest, FailedQueryIsReportedAndTheNextColumnChecked)
{
    // The table fehlt is in the catalogue but was not created on the server, so its query fails
    // before textkey is reached.
    const QList<PdcRow> catalogue = table("fe", "fehlt", "nr", {{"nr", "I"}, {"ab", "D"}}) +
                                    table("tk", "textkey", "code", {{"code", "C"}, {"ab", "D"}});
    // Called without the function that opens the protocol, which is optional.
    const DateTestResult res = pdcTestDateFields(odbc, catalogue, dir.path());
    EXPECT_EQ(res.corrections, 1);
    const QStringList msgs = prompter.messages();
    // One message for the failed query and one for the total, in that order; the failure does not
    // count as a correction.
    ASSERT_EQ(msgs.size(), 2);
    EXPECT_TRUE(msgs.first().startsWith(QStringLiteral("ODBC-Fehler: "))) << msgs.first().toStdString();
    EXPECT_EQ(msgs.last(), QStringLiteral("1 ungültige Datumswerte gefunden"));
}

} // namespace
} // namespace kita::test
