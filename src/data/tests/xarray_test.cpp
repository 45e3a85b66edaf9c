/*
 * Pins down how xarray turns delimited text and query results into a grid and back, how xsdarray
 * serves query results under a name, and how xfieldvars checks the variables in a text. The first
 * two tests work on plain objects; the other two need the client fixture for its database and for
 * the messages its prompter records. Where a test has no case table, its steps build on each
 * other: the array or table left by one step is the input of the next, so moving a step changes
 * later expectations.
 */
#include "data/cursors.h"
#include "data/xarray.h"
#include "support/clientfixture.h"

using namespace kita;
using namespace kita::test;

namespace {

TEST(XArray, TextFormsAsATable)
{
    struct Case
    {
        const char *what;
        const char *text;
        int rows, cols;   // given counts (0: from the text)
        bool ignoreEmpty; // lignoreemptyrows while writing back
        int wantRows, wantCols;
        const char *back; // arraytostr("#", "|")
    };
    // The first row sets the column count unless one is given: "a#c|d|e" has one cell in row 1, so
    // d and e are dropped and "a#c" comes back. Likewise "|#c|d" counts as one column and loses d,
    // while a given count of 2 keeps it.
    const Case cases[] = {
        {"two by two", "a|b#c|d", 0, 0, false, 2, 2, "a|b#c|d"},
        {"a third row given", "a|b#c|d", 3, 0, false, 3, 2, "a|b#c|d#|"},
        {"columns from the first row", "a#c|d|e", 0, 0, false, 2, 1, "a#c"},
        {"a trailing delimiter starts no row", "a|b#", 0, 0, false, 1, 2, "a|b"},
        {"cells trimmed", " a | b ", 0, 0, false, 1, 2, "a|b"},
        {"empty text", "", 0, 0, false, 0, 0, ""},
        {"a trailing column delimiter starts no column", "|#c|d", 0, 0, false, 2, 1, "#c"},
        {"empty first row kept", "|#c|d", 0, 2, false, 2, 2, "|#c|d"},
        {"empty first row left out", "|#c|d", 0, 2, true, 2, 2, "#c|d"},
        {"empty middle row left out", "a|b#|#c|d", 0, 0, true, 3, 2, "a|b#c|d"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        xarray a;
        a.strtoarray(QString::fromUtf8(c.text), QStringLiteral("#"), QStringLiteral("|"), c.rows, c.cols);
        EXPECT_EQ(a.rows, c.wantRows);
        EXPECT_EQ(a.cols, c.wantCols);
        // Set after reading, so it affects only the writing back: "a|b#|#c|d" still counts three
        // rows, but its empty middle row is missing from the text.
        a.lignoreemptyrows = c.ignoreEmpty;
        EXPECT_EQ(a.arraytostr(QStringLiteral("#"), QStringLiteral("|")), QString::fromUtf8(c.back));
    }
}

TEST(XArray, CellsAndDelimitersInside)
{
    xarray a;
    // A fresh array already holds one element, so the size of cell is no row count; rows is.
    EXPECT_EQ(a.cell.size(), 1);
    EXPECT_EQ(a.rows, 0);
    a.setdimension(0, 3); // no rows: nothing
    EXPECT_EQ(a.cols, 0);
    a.setdimension(2, 0);
    EXPECT_EQ(a.cols, 1);
    a.setdimension(2, 2);
    // The arguments are value, row, column, counted from 1. Delimiters inside a cell come out as
    // blanks, otherwise the written text would split into more cells when read again.
    a.setcell(QStringLiteral("x|y#z"), 1, 2);
    EXPECT_EQ(a.arraytostr(QStringLiteral("#"), QStringLiteral("|")), "|x y z#|");
    EXPECT_EQ(a.rowtostr(3, QStringLiteral("|")), "");
    // A column beyond the count writes into the first; a row outside changes nothing.
    a.setcell(QStringLiteral("first"), 2, 5);
    a.setcell(QStringLiteral("none"), 3, 1);
    a.setcell(QStringLiteral("none"), 0, 1);
    EXPECT_EQ(a.getcellstr(2, 1), "first");
    EXPECT_EQ(a.arraytostr(QStringLiteral("#"), QStringLiteral("|")), "|x y z#first|");
    // Numbers become their text; findrow compares trimmed texts.
    a.setcell(Value(qint64(7)), 1, 1);
    EXPECT_EQ(a.findrow(Value(qint64(7))), 1);
    EXPECT_EQ(a.findrow(QStringLiteral(" first ")), 2);
    // 0 means not found. Row 1 holds "x|y#z", so a cell that merely begins with the text is no
    // match.
    EXPECT_EQ(a.findrow(QStringLiteral("x")), 0);
    // Column types: padded to the column count, cut beyond it.
    a.setcolformatstr(QStringLiteral("N"));
    EXPECT_EQ(a.colformatstr, "N ");
    a.setcolformatstr(QStringLiteral("NCD"));
    EXPECT_EQ(a.colformatstr, "NC");
    a.setcolformat(2, u'D');
    // The array has two columns, so a type for column 3 is ignored and "NC" ends as "ND".
    a.setcolformat(3, u'L');
    EXPECT_EQ(a.colformatstr, "ND");
    EXPECT_EQ(a.getcell(1, 1).toInt(), 7);
    EXPECT_TRUE(a.getcell(3, 1).isNull());
    a.reset();
    EXPECT_EQ(a.rows, 0);
    EXPECT_EQ(a.cols, 0);
    EXPECT_TRUE(a.colformatstr.isEmpty());
}

// GoogleTest does not allow TEST and TEST_F in one suite, so the tests with a database need a
// suite name of their own.
class XArrayData : public ClientFixture
{
};

TEST_F(XArrayData, CursorsAndNamedArrays)
{
    ASSERT_TRUE(db().exec("CREATE TABLE t (n INTEGER, s TEXT)"));
    ASSERT_TRUE(db().exec("INSERT INTO t VALUES (1, 'eins'), (2, 'zwei')"));
    xarray a;
    ASSERT_TRUE(a.sqltoarray(QStringLiteral("SELECT n, s FROM t ORDER BY n")));
    EXPECT_EQ(a.rows, 2);
    EXPECT_EQ(a.cols, 2);
    // cell counts from 0 and getcellstr from 1: cell[1][0] is row 2, column 1.
    EXPECT_EQ(a.cell[1][0].toInt(), 2); // values keep their types
    EXPECT_EQ(a.getcellstr(2, 2), "zwei");
    EXPECT_FALSE(cursor::exists(db(), QStringLiteral("curToArray")));
    // A query without rows returns false and also clears the two rows read before.
    EXPECT_FALSE(a.sqltoarray(QStringLiteral("SELECT n FROM t WHERE n > 5")));
    EXPECT_EQ(a.rows, 0);

    xsdarray sd;
    sd.set(QStringLiteral("Zahlen"), QStringLiteral("SELECT n FROM t"));
    // Names are found regardless of case, as the key is the lower-case name with "a" in front.
    EXPECT_EQ(sd.get(QStringLiteral("zahlen")).len, 2);
    EXPECT_EQ(xsdarray::key(QStringLiteral("Zahlen")), "azahlen");
    ASSERT_TRUE(db().exec("INSERT INTO t VALUES (3, 'drei')"));
    // After a reset the next get shows the table's current rows, without the query being set
    // again.
    sd.reset(QStringLiteral("Zahlen"));
    EXPECT_EQ(sd.get(QStringLiteral("Zahlen")).len, 3);
    ASSERT_TRUE(db().exec("DELETE FROM t"));
    sd.reset(QStringLiteral("Zahlen"));
    EXPECT_EQ(sd.get(QStringLiteral("Zahlen")).len, 0);
}

TEST_F(XArrayData, VariablesInBrackets)
{
    struct Case
    {
        const char *text;
        bool ok;
        const char *value;   // cnewvalue afterwards
        const char *message; // "" for none
    };
    const Case cases[] = {
        {"Liebe (name)", true, "Liebe [NAME]", ""},
        {"Hallo [Name], [name]!", true, "Hallo [NAME], [NAME]!", ""},
        {"ohne Variable  ", true, "ohne Variable", ""},
        {"(a) [name]", false, "", "Der Ausdruck enthält eine ungültige Variable:\r\r[A]"},
        {"[X] und [Y]", false, "", "Der Ausdruck enthält ungültige Variablen:\r\r[X], [Y]"},
        {"[X]", false, "", "Der Ausdruck enthält eine ungültige Variable:\r\r[X]"},
        {"[name", false, "", "Ungültige Verwendung der Begrenzungszeichen '[' und ']' für Variablen."},
        {"a ] b [name]", false, "", "Ungültige Verwendung"},
        {"(a (b)", true, "(a (b)", ""}, // unbalanced parentheses stay as they are
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        xfieldvars v;
        v.addvar(QStringLiteral("[name]"), QStringLiteral("Name des Kindes"));
        v.addvar(QString());
        EXPECT_EQ(v.nvarcount, 1);
        // A marker value: a rejected text must leave cnewvalue as it was.
        v.cnewvalue = QStringLiteral("unverändert");
        // The prompter collects messages over the whole test, so only those added by this case are
        // compared.
        const qsizetype before = prompter.messages().size();
        EXPECT_EQ(v.validatevarfield(QString::fromUtf8(c.text)), c.ok);
        EXPECT_EQ(v.cnewvalue, c.ok ? QString::fromUtf8(c.value) : QStringLiteral("unverändert"));
        const QStringList shown = prompter.messages().mid(before);
        if (*c.message) {
            ASSERT_EQ(shown.size(), 1);
            EXPECT_TRUE(shown.first().startsWith(QString::fromUtf8(c.message)))
                << shown.first().toStdString();
        } else {
            EXPECT_TRUE(shown.isEmpty());
        }
    }
    xfieldvars v;
    v.cnewvalue = QStringLiteral("alt");
    // A blank text is accepted but does not touch cnewvalue.
    EXPECT_TRUE(v.validatevarfield(QStringLiteral("   ")));
    EXPECT_EQ(v.cnewvalue, "alt");
}

} // namespace
