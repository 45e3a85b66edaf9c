/*
 * Writes small files with xfilecsv, xfilecsvexl and xfilecsvphp and compares them byte for byte
 * with stored golden files. Fields are collected one by one, a write call turns them into a line
 * and clears them, and the file is closed before it is read back. A write with no fields pending
 * returns 0.
 */
#include "io/csvfile.h"
#include "support/tempdir.h"
#include "util/scriptedprompter.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace kita;

namespace {

QByteArray slurp(const QString &path)
{
    // The marker text tells a file that cannot be opened from an empty one.
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

QByteArray golden(const char *name)
{
    // KITA_TEST_DATA has to be a string literal, because it is joined to the slash at compile
    // time.
    return slurp(QStringLiteral(KITA_TEST_DATA "/") + name);
}

class CsvTest : public ::testing::Test
{
protected:
    test::TempDir dir;
    ScriptedPrompter prompts;
    ScopedPrompter guard{&prompts};
    void TearDown() override { EXPECT_TRUE(prompts.satisfied()); }
};

// Ends with write, so the caller starts its next line with no field pending.
void firstRow(xfilecsv &f)
{
    f.addfield(QStringLiteral("Größe"));
    f.addfield(3);
    f.addfield(QStringLiteral("5\"8"));
    f.write();
}

} // namespace

TEST_F(CsvTest, DefaultBorderQuotesLineBreaksAndTypes)
{
    xfilecsv f;
    ASSERT_TRUE(f.create(dir.file("a.csv")));
    firstRow(f);
    f.addfield(QStringLiteral("  Zeile1\r\nZeile2  "));
    f.addfield(QStringLiteral("a,b"));
    f.addfield(Money::fromCents(1250));
    f.addfield(QDate(2024, 3, 1));
    f.addfield(true);
    f.addfield(Value());
    f.addfield(1.5);
    f.addfield(QStringLiteral("x"), true);
    // Counts the pending fields of the current line only; the three from firstRow are already
    // gone.
    EXPECT_EQ(f.nfield, 8);
    f.write();
    EXPECT_EQ(f.write(), 0); // an empty line is never written
    EXPECT_EQ(f.nfield, 0);
    f.addfield(QStringLiteral("It's"));
    f.write();
    ASSERT_TRUE(f.close());
    EXPECT_EQ(slurp(dir.file("a.csv")), golden("csv_default.csv"));
}

TEST_F(CsvTest, Utf8WithoutByteOrderMark)
{
    xfilecsv f;
    f.lutf8format = true;
    ASSERT_TRUE(f.create(dir.file("u.csv")));
    firstRow(f);
    ASSERT_TRUE(f.close());
    EXPECT_EQ(slurp(dir.file("u.csv")), golden("csv_utf8.csv"));
}

TEST_F(CsvTest, NoBorderBlanksTheSeparatorAndApostropheBorderSwapsQuotes)
{
    xfilecsv f;
    f.cfieldborder.clear();
    f.cfieldseperator = QStringLiteral(";");
    ASSERT_TRUE(f.create(dir.file("n.csv")));
    f.addfield(QStringLiteral("a;b"));
    f.addfield(QStringLiteral("Größe"));
    f.write();
    f.addfield(QString()); // a single empty field without border leaves no line
    f.write();
    // The border changes while the file is open, between two lines, so one file holds lines of
    // both kinds.
    f.cfieldborder = QStringLiteral("'");
    f.addfield(QStringLiteral("It's"));
    f.addfield(QStringLiteral("5\"8"));
    f.addfield(QStringLiteral("a;b"));
    f.write();
    ASSERT_TRUE(f.close());
    EXPECT_EQ(slurp(dir.file("n.csv")), golden("csv_noborder.csv"));
}

TEST_F(CsvTest, SpreadsheetLinesKeepEmptyFirstField)
{
    xfilecsvexl f;
    ASSERT_TRUE(f.create(dir.file("e.csv")));
    // The empty first field must keep its place, or x would slip into the first column.
    f.addfield(QString());
    f.addfield(QStringLiteral("x"));
    f.addfield(QStringLiteral("1,5"));
    f.write();
    f.addfield(QStringLiteral("a;b"));
    f.addfield(QStringLiteral("Zeile1\r\nZeile2"));
    f.addfield(QStringLiteral("a\nb")); // a lone line feed stays
    f.addfield(QStringLiteral(" Größe "));
    f.write();
    EXPECT_EQ(f.write(), 0);
    ASSERT_TRUE(f.close());
    EXPECT_EQ(slurp(dir.file("e.csv")), golden("csv_exl.csv"));
}

TEST_F(CsvTest, PhpLinesSurviveBothStringLevels)
{
    xfilecsvphp f;
    ASSERT_TRUE(f.create(dir.file("p.txt")));
    f.addfield(QStringLiteral("L'Atelier"));
    f.addnull();
    f.writefields(QStringLiteral("kinder"), QStringLiteral("N"));
    // The call before used up the fields, so nothing is left to write.
    EXPECT_EQ(f.writefields(QStringLiteral("kinder"), QStringLiteral("N")), 0);
    // These texts hold characters with a meaning in PHP strings: a backslash can escape a closing
    // quote, and in double quotes $x would be replaced by a variable.
    f.addfield(QStringLiteral("C:\\"));
    f.addfield(QStringLiteral("Preis $x"));
    f.addfield(QStringLiteral("a\"b"));
    f.addfield(QStringLiteral("5 €"));
    f.addfield(QStringLiteral("Größe"));
    f.writefields(QStringLiteral("kinder"), QStringLiteral("R"));
    f.addfield(QStringLiteral("a\nb"));
    f.addfield(QStringLiteral("c\rd"));
    f.writefields(QStringLiteral("kinder"), QStringLiteral("N"));
    ASSERT_TRUE(f.close());
    EXPECT_EQ(slurp(dir.file("p.txt")), golden("csv_php.txt"));
}
