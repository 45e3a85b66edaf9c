// The developer copy's literals and dump file, its connection setting, and the
// correction rules of the date check.

#include "app/xprofile.h"
#include "data/catalogue.h"
#include "data/sqliteconnection.h"
#include "data/tablecopy.h"
#include "reservedtable.h"
#include "support/clientfixture.h"
#include "util/money.h"

#include <QFile>

namespace kita::test {
namespace {

// The type letter decides the form of the literal, not just the value behind it: a string under C
// comes out quoted, while the string x under G comes out as an empty literal.
TEST(CopyLiteral, ValuesByFieldType)
{
    // The field decimals counts for N, where 1.5 with 2 places gives 1.50 and 2.6 with 0 places is
    // rounded to 3. A Y amount has four places although its case passes 0. C loses its trailing
    // blank, M loses the blanks at both ends but keeps the line break inside, and an invalid date
    // or time becomes an empty text, not NULL.
    struct Case
    {
        Value value;
        char type;
        int decimals;
        QString expected;
    };
    const QList<Case> cases = {
        {Value(Money::fromDouble(12.5)), 'Y', 0, QStringLiteral("12.5000")},
        {Value(true), 'L', 0, QStringLiteral("1")},
        {Value(false), 'L', 0, QStringLiteral("0")},
        {Value(QStringLiteral("O'Brien ")), 'C', 0, QStringLiteral("'O\\'Brien'")},
        // A text ending in a backslash keeps the literal's closing quote.
        {Value(QStringLiteral("C:\\")), 'C', 0, QStringLiteral("'C:\\\\'")},
        {Value(QStringLiteral("  Zeile\r\nzwei  ")), 'M', 0, QStringLiteral("'Zeile\r\nzwei'")},
        {Value(QDate(2025, 3, 4)), 'D', 0, QStringLiteral("'2025-03-04'")},
        {Value(QDate()), 'D', 0, QStringLiteral("''")},
        {Value(QDateTime(QDate(2025, 3, 4), QTime(8, 5, 9))), 'T', 0,
         QStringLiteral("'2025-03-04 08:05:09'")},
        {Value(QDateTime()), 'T', 0, QStringLiteral("''")},
        {Value(1.5), 'N', 2, QStringLiteral("1.50")},
        {Value(2.6), 'N', 0, QStringLiteral("3")},
        {Value(qint64(42)), 'I', 0, QStringLiteral("42")},
        {Value(QStringLiteral("x")), 'G', 0, QStringLiteral("''")},
    };
    // The cases share one assertion, so the type letter and the expected text are added to tell
    // which of them failed.
    for (const Case &c : cases)
        EXPECT_EQ(copyLiteral(c.value, QChar(c.type), c.decimals), c.expected)
            << c.type << " " << c.expected.toStdString();
}

// Years of one or two digits split at 20: 19 becomes 2019 and 20 becomes 1920. Three digits are
// read as a century digit and a two-digit year, so 215 becomes 2015 and 150 becomes 1950. The edge
// is 299, which gives 1999, while 298 still gives 2098. The years 1815 and 1899 move up by 100,
// and 2104 and 2150 are brought down to 2099.
TEST(DateCorrection, YearRules)
{
    const QList<QPair<QDate, QDate>> cases = {
        {QDate(215, 3, 1), QDate(2015, 3, 1)},
        {QDate(1815, 7, 9), QDate(1915, 7, 9)},
        {QDate(5, 1, 31), QDate(2005, 1, 31)},
        {QDate(2150, 6, 30), QDate(2099, 6, 30)},
        {QDate(150, 2, 2), QDate(1950, 2, 2)},
        {QDate(299, 12, 24), QDate(1999, 12, 24)},
        {QDate(298, 1, 1), QDate(2098, 1, 1)},
        {QDate(200, 1, 1), QDate(2000, 1, 1)},
        {QDate(19, 5, 5), QDate(2019, 5, 5)},
        {QDate(20, 5, 5), QDate(1920, 5, 5)},
        {QDate(1899, 12, 31), QDate(1999, 12, 31)},
        // A leap day moved into a common year: the last day of February.
        {QDate(2104, 2, 29), QDate(2099, 2, 28)},
    };
    // The comparison covers the whole date, so a correction that moved the month or day along with
    // the year would fail as well.
    for (const auto &c : cases)
        EXPECT_EQ(correctedDate(c.first), c.second) << c.first.toString(Qt::ISODate).toStdString();
}

class DevConnectionTest : public ClientFixture
{
protected:
    void SetUp() override
    {
        // The base runs first because the next line already works with the fixture's context and
        // directory.
        ClientFixture::SetUp();
        ctx.setOption(QStringLiteral("installationkeyfile"), dir.file(QStringLiteral("installation.key")));
    }
};

TEST_F(DevConnectionTest, SettingWithDefaultsAndEncryptedPassword)
{
    DevSqlConnection d;
    // The semicolon and the closing brace are the characters that would end a value early in an
    // ODBC connection string. The password therefore stands in braces with its own brace doubled:
    // s;cret} becomes {s;cret}}}.
    d.pwd = QStringLiteral("s;cret}");
    EXPECT_EQ(d.connectionString(),
              QStringLiteral("DRIVER={MySQL ODBC 3.51 Driver};Server=localhost;UID=diva;"
                             "PWD={s;cret}}};database=dgwtshsold;option=16387"));
    // Passing false drops the whole PWD entry and leaves the rest as it was.
    EXPECT_EQ(
        d.connectionString(false),
        QStringLiteral(
            "DRIVER={MySQL ODBC 3.51 Driver};Server=localhost;UID=diva;database=dgwtshsold;option=16387"));

    xprofile ini;
    ini.cinifilename = dir.file(QStringLiteral("diva.ini"));
    // Nothing stored: the defaults, no password.
    EXPECT_EQ(DevSqlConnection::fromProfile(ini).connectionString(false), d.connectionString(false));
    EXPECT_TRUE(DevSqlConnection::fromProfile(ini).pwd.isEmpty());
    // A user other than the default diva shows that the later value was really read from the
    // profile.
    d.uid = QStringLiteral("entwickler");
    ASSERT_TRUE(d.saveToProfile(ini));
    QFile f(ini.cinifilename);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The start of the password must not stand readable in the stored file, yet reading it back
    // below has to give the full text.
    EXPECT_FALSE(f.readAll().contains("s;cret"));
    const DevSqlConnection back = DevSqlConnection::fromProfile(ini);
    EXPECT_EQ(back.pwd, d.pwd);
    EXPECT_EQ(back.uid, QStringLiteral("entwickler"));
}

TEST_F(DevConnectionTest, DumpWritesOneInsertPerRowInStoredOrder)
{
    const QString file = dir.file(QStringLiteral("local.db"));
    {
        // The inner block ends the life of this connection before the dump opens the same file.
        SqliteConnection c;
        ASSERT_TRUE(c.open(file));
        TableDef t;
        t.name = QStringLiteral("gebuehr");
        t.keyField = QStringLiteral("nr");
        // These types shape the dumped literals: satz with two decimals turns 1.3 into 1.30, and
        // the Y field betrag turns the stored 125000 into 12.5000. Row 9 is inserted ahead of row
        // 2 and must stay ahead, so the dump may not sort by nr.
        t.fields = {FieldDef{QStringLiteral("nr"), u'I', 4},      FieldDef{QStringLiteral("bez"), u'C', 20},
                    FieldDef{QStringLiteral("satz"), u'N', 6, 2}, FieldDef{QStringLiteral("betrag"), u'Y', 8},
                    FieldDef{QStringLiteral("ab"), u'D', 8},      FieldDef{QStringLiteral("aktiv"), u'L', 1}};
        for (const QString &sql : Catalogue::sqliteDdl(t, QStringLiteral("main")))
            ASSERT_TRUE(c.exec(sql)) << c.lastError().toStdString();
        // Amounts are stored in ten-thousandths.
        ASSERT_TRUE(c.exec(
            QStringLiteral("INSERT INTO gebuehr (nr, bez, satz, betrag, ab, aktiv) VALUES "
                           "(9, 'Müller''s \\', 1.3, 125000, '2025-09-01', 1), (2, '', 0, 0, '', 0)")));
    }
    QString path;
    // The table name is given in capitals, but the file name and the INSERT statements carry it in
    // small letters.
    ASSERT_TRUE(dumpqortomySQL(file, QStringLiteral("GEBUEHR"), dir.path(), &path));
    EXPECT_EQ(path, dir.path() + QStringLiteral("/sqldump-gebuehr.sql"));
    QFile f(path);
    // Without the Text flag the line ends are read as they were written, so the \r\n after each
    // statement is checked too.
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(f.readAll()),
              QStringLiteral("INSERT INTO gebuehr (nr, bez, satz, betrag, ab, aktiv) VALUES "
                             "(9, 'Müller\\'s \\\\', 1.30, 12.5000, '2025-09-01', 1);\r\n"
                             "INSERT INTO gebuehr (nr, bez, satz, betrag, ab, aktiv) VALUES "
                             "(2, '', 0.00, 0.0000, '', 0);\r\n"));

    // An unknown table and a missing database file both give false. The path argument can be left
    // out.
    EXPECT_FALSE(dumpqortomySQL(file, QStringLiteral("fehlt"), dir.path()));
    EXPECT_FALSE(dumpqortomySQL(dir.file(QStringLiteral("none.db")), QStringLiteral("gebuehr"), dir.path()));
    // SQLite creates a missing file when it opens one for writing, so a failed dump must not leave
    // an empty database behind.
    EXPECT_FALSE(QFile::exists(dir.file(QStringLiteral("none.db"))));
}

TEST_F(DevConnectionTest, DumpReadsColumnsNamedLikeReservedWords)
{
    const QString file = dir.file(QStringLiteral("reserved.db"));
    // A failed ASSERT inside the helper returns from the helper alone; this macro stops the test
    // as well.
    ASSERT_NO_FATAL_FAILURE(writeReservedWordsTable(file));
    QString path;
    ASSERT_TRUE(dumpqortomySQL(file, QStringLiteral("bandcopy"), dir.path(), &path));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The row is read (the statement names the columns as the table reports them).
    EXPECT_TRUE(QString::fromUtf8(f.readAll()).endsWith(QStringLiteral(" VALUES (1, 'Kopf', 'sonst');\r\n")));
}

} // namespace
} // namespace kita::test
