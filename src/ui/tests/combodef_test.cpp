/*
 * Checks how the text of a combo definition turns into rows, and the date and time helpers that
 * fill period and time combos. A definition string goes through parseComboDefinition, which picks
 * a kind, and comboRows then produces the rows from the result. Most tests work on plain strings
 * and need no database; those on ComboRowsTest run against the one its fixture provides. A refused
 * source shows up as a filled error text in the parsers and as false from comboRows.
 */
#include "selectfixture.h"
#include "ui/combodef.h"
#include "ui/selectdefinitions.h"

#include <gtest/gtest.h>

using namespace kita;

namespace {

// An invalid date becomes an empty string, so the rows for "" and "XX" can expect empty text at
// both ends.
QString d4(const QDate &d)
{
    return d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : QString();
}

} // namespace

TEST(ComboDateRange, PresetPeriods)
{
    struct Case
    {
        // Handed to calcDateRange as the current day, so no result depends on the clock.
        QDate today;
        const char *code;
        const char *begin;
        const char *end;
    } cases[] = {
        {{2024, 5, 15}, "DW", "13.05.2024", "19.05.2024"},
        {{2024, 5, 15}, "LW", "06.05.2024", "12.05.2024"},
        {{2024, 5, 15}, "NM", "01.06.2024", "30.06.2024"},
        {{2024, 5, 15}, "DH", "01.01.2024", "30.06.2024"},
        {{2024, 5, 15}, "DK", "01.09.2023", "31.08.2024"},
        {{2024, 5, 15}, "NK", "01.09.2024", "31.08.2025"},
        {{2024, 8, 31}, "DK", "01.09.2023", "31.08.2024"},
        {{2024, 9, 1}, "DK", "01.09.2024", "31.08.2025"},
        {{2024, 6, 30}, "DH", "01.01.2024", "30.06.2024"},
        {{2024, 7, 1}, "DH", "01.07.2024", "31.12.2024"},
        {{2024, 1, 10}, "LM", "01.12.2023", "31.12.2023"},
        {{2024, 12, 10}, "NM", "01.01.2025", "31.01.2025"},
        {{2024, 5, 15}, "LK", "01.09.2022", "31.08.2023"},
        {{2024, 7, 1}, "NH", "01.01.2025", "30.06.2025"},
        {{2024, 5, 15}, "", "", ""},
        {{2024, 5, 15}, "XX", "", ""},
    };
    // The rows sit on the edges where a period flips. For DK the year runs from 1 September to 31
    // August: 31.08.2024 still belongs to the one begun on 01.09.2023, a day later the next one
    // holds. DH flips in the same way between 30 June and 1 July.
    for (const Case &c : cases) {
        const auto r = calcDateRange(QString::fromUtf8(c.code), c.today);
        EXPECT_EQ(d4(r.first), QString::fromUtf8(c.begin)) << c.code << " " << d4(c.today).toStdString();
        EXPECT_EQ(d4(r.second), QString::fromUtf8(c.end)) << c.code << " " << d4(c.today).toStdString();
    }
    // Sunday to Sunday: eight days around the week.
    const auto sw = calcDateRange(QStringLiteral("DW"), QDate(2024, 5, 15), 1);
    // The DW row above gives 13 to 19 May for the same day; the extra argument 1 moves only the
    // begin, one day back.
    EXPECT_EQ(d4(sw.first), QStringLiteral("12.05.2024"));
    EXPECT_EQ(d4(sw.second), QStringLiteral("19.05.2024"));
    // No future: the month ends today, and the future rows are missing.
    EXPECT_EQ(d4(calcDateRange(QStringLiteral("DM"), QDate(2024, 5, 15), 0, true).second),
              QStringLiteral("15.05.2024"));
    QStringList codes;
    // The first part of a row is the text shown, the second the code that calcDateRange takes. The
    // comparison also fixes the order of the rows.
    for (const auto &row : dateRangeRows({false, false, true}))
        codes << row.second;
    EXPECT_EQ(codes, (QStringList{"", "HH", "DW", "LW", "DM", "LM", "DJ", "LJ"}));
    codes.clear();
    for (const auto &row : dateRangeRows({true, true, false}))
        codes << row.second;
    EXPECT_EQ(codes, (QStringList{"", "DH", "LH", "NH", "DJ", "LJ", "NJ"}));
    EXPECT_EQ(dateRangeRows({true, false, false}).last().first, QStringLiteral("Nächstes Kitajahr"));
}

TEST(ComboTimes, RowsAndEntries)
{
    // Times are numbers of the form hour * 100 + minute. The rows go in half hours, so 610 starts
    // at the next one, 06:30, and 645 at 07:00. Row 0 is a blank, hence at(1) for the first time.
    const QStringList rows = timeComboRows(610, 1900);
    EXPECT_EQ(rows.first(), QStringLiteral(" "));
    EXPECT_EQ(rows.at(1), QStringLiteral("06:30"));
    EXPECT_EQ(rows.at(2), QStringLiteral("07:00"));
    EXPECT_EQ(rows.last(), QStringLiteral("19:00"));
    EXPECT_EQ(timeComboRows(645, 1900).at(1), QStringLiteral("07:00"));
    EXPECT_EQ(timeComboRows(2300, 2400).last(), QStringLiteral("24:00"));
    EXPECT_EQ(timeComboRows(800, 700).last(), QStringLiteral("24:00")); // an end before the start
    // One or two digits are an hour; with three or four the last two are the minutes. A side left
    // out around the colon counts as zero. Hour 25 or minute 75 gives an empty text, while letters
    // give 00:00.
    const QList<QPair<const char *, const char *>> entries{
        {"7", "07:00"},   {"730", "07:30"},   {"0730", "07:30"}, {"7.30", "07:30"}, {":45", "00:45"},
        {"12:", "12:00"}, {"24:30", "24:30"}, {"25", ""},        {"10:75", ""},     {"abc", "00:00"},
    };
    for (const auto &e : entries)
        EXPECT_EQ(normaliseTimeEntry(QString::fromUtf8(e.first)), QString::fromUtf8(e.second)) << e.first;
}

TEST(ComboDefinitionText, LayoutAndNames)
{
    // The bars part data set, table, fields, condition and order; the condition is empty here.
    // After the # signs come stored column, alternate column and the column widths.
    const ComboDefinition d =
        parseComboDefinition(QStringLiteral("gr|%d\\gruppe g|g.bez, g.grunr||g.bez#2#3#200,0"));
    EXPECT_EQ(d.kind, ComboDefinition::Reader);
    EXPECT_EQ(d.storedColumn, 2);
    EXPECT_EQ(d.alternateColumn, 3);
    EXPECT_EQ(d.widths, (QList<int>{200, 0}));
    EXPECT_EQ(parseComboDefinition(QStringLiteral("_fillstaff")).kind, ComboDefinition::Command);
    EXPECT_EQ(parseComboDefinition(QStringLiteral("SELECT a FROM b")).kind, ComboDefinition::Select);
    EXPECT_EQ(parseComboDefinition(QStringLiteral("a,1,b,2")).kind, ComboDefinition::Literal);
    // Cells fill rows of two in turn. Five cells leave the last row one short, and it is padded
    // with an empty text.
    EXPECT_EQ(comboLiteralRows(QStringLiteral("männlich,m,weiblich,w,x"), 2),
              (ComboRows{{"männlich", "m"}, {"weiblich", "w"}, {"x", ""}}));

    // The name is cut at the underscores. With only two parts, as in cboBuZeitKat_zk, the last is
    // still the combo id and the field stays empty.
    const ComboNameBinding b = comboNameBinding(QStringLiteral("cbo_ki_konfess_ko"));
    EXPECT_EQ(b.dsid, QStringLiteral("ki"));
    EXPECT_EQ(b.field, QStringLiteral("konfess"));
    EXPECT_EQ(b.comboId, QStringLiteral("ko"));
    EXPECT_EQ(comboNameBinding(QStringLiteral("cboBuZeitKat_zk")).comboId, QStringLiteral("zk"));
    EXPECT_TRUE(comboNameBinding(QStringLiteral("cboBuZeitKat_zk")).field.isEmpty());

    // Searches: type-ahead by prefix in upper case, the alternate column exactly.
    const ComboRows rows{{"Müller", "3"}, {"Maier", "12"}, {"müde", "1"}};
    EXPECT_EQ(comboTypeAhead(rows, QStringLiteral("mü")), 0);
    // Row 0, Müller, no longer matches at the third letter, so the search goes on to müde.
    EXPECT_EQ(comboTypeAhead(rows, QStringLiteral("müd")), 2);
    EXPECT_EQ(comboTypeAhead(rows, QStringLiteral("x")), -1);
    // Columns count from 1, rows from 0. The blanks are trimmed, and row 1 is passed over because
    // 12 is not equal to 1.
    EXPECT_EQ(comboFindColumn(rows, 2, QStringLiteral(" 1 ")), 2);
    EXPECT_EQ(comboFindCode(rows, u'1'), 2);
    EXPECT_EQ(comboFindDisplay(rows, QStringLiteral(" Maier")), 1);
    // Unlike the type-ahead, this search respects case.
    EXPECT_EQ(comboFindDisplay(rows, QStringLiteral("maier")), -1);
}

// Definitions are data: anything but fields, tables and evaluator expressions is refused.
TEST(ComboDefinitionText, RefusesStatementText)
{
    // The extra statement text sits in a different part each time, so table, fields, condition and
    // order are all covered.
    const QStringList bad{
        QStringLiteral("gr|%d\\gruppe g; DROP TABLE kind|g.bez||"),
        QStringLiteral("gr|%d\\gruppe g|g.bez, (select pw from user)||"),
        QStringLiteral("gr|%d\\gruppe g|g.bez|1=1) OR (1=1|"),
        QStringLiteral("gr|%d\\gruppe g union select * from kind|g.bez||"),
        QStringLiteral("gr|%d\\gruppe g|g.bez||g.bez; delete from kind"),
    };
    for (const QString &s : bad)
        EXPECT_FALSE(parseComboReaderSource(s).error.isEmpty()) << s.toStdString();
    EXPECT_FALSE(
        parseComboSelect(QStringLiteral("select g.bez from %d\\gruppe g where g.bez = 'x'; delete from kind"))
            .error.isEmpty());
    const ComboReaderSource ok = parseComboSelect(QStringLiteral(
        "SELECT g.bez, g.grunr FROM %d\\gruppe g WHERE g.grunr > 1 ORDER BY g.bez INTO CURSOR cx"));
    EXPECT_TRUE(ok.error.isEmpty()) << ok.error.toStdString();
    // The %d placeholder is still in place after parsing, and the INTO CURSOR clause does not end
    // up in the order.
    EXPECT_EQ(ok.from, QStringLiteral("%d\\gruppe g"));
    EXPECT_EQ(ok.order, QStringLiteral("g.bez"));
}

class ComboRowsTest : public kita::test::SelectFixture
{
};

TEST_F(ComboRowsTest, ReaderSelectLiteralAndFillRoutine)
{
    // Only Adler is added here; Bären and Mäuse must be there before the test starts.
    addGroup(3, QStringLiteral("Adler"));
    QString err;
    ComboRows rows;
    ASSERT_TRUE(comboRows(parseComboDefinition(comboDefinitionText(QStringLiteral("gr"))), 0, &rows, &err))
        << err.toStdString();
    EXPECT_EQ(rows, (ComboRows{{"Adler", "3"}, {"Bären", "2"}, {"Mäuse", "1"}}));
    // Every shipped table combo reads on a new client database.
    for (const QString &id : {QStringLiteral("ge"), QStringLiteral("su"), QStringLiteral("ja")})
        EXPECT_TRUE(comboRows(parseComboDefinition(comboDefinitionText(id)), 0, &rows, &err))
            << id.toStdString() << " " << err.toStdString();

    // Where condition, column expressions and an evaluated order.
    ASSERT_TRUE(
        comboRows(parseComboDefinition(QStringLiteral(
                      "gr|%d\\gruppe g|g.bez, g.grunr|g.grunr > 1|_\"g.grunr desc\"|upper(bez);grunr*10")),
                  0, &rows, &err))
        << err.toStdString();
    // The condition drops Mäuse with number 1, the descending order puts 3 before 2, and the
    // column expressions turn Adler and 3 into ADLER and 30.
    EXPECT_EQ(rows, (ComboRows{{"ADLER", "30"}, {"BÄREN", "20"}}));

    ASSERT_TRUE(comboRows(parseComboDefinition(QStringLiteral(
                              "select g.grunr, g.bez from %d\\gruppe g where g.bez == \"Mäuse\"")),
                          0, &rows, &err))
        << err.toStdString();
    EXPECT_EQ(rows, (ComboRows{{"1", "Mäuse"}}));

    // Registered without the underscore that marks a command in the definition, and before the
    // first comboRows call that names it.
    registerComboFill(QStringLiteral("testfill"), [](ComboRows &r) {
        r = {{"eins", "1"}};
        return true;
    });
    ASSERT_TRUE(comboRows(parseComboDefinition(QStringLiteral("_testfill#2")), 0, &rows, &err));
    EXPECT_EQ(rows.size(), 1);
    // An unregistered routine is a failure, not an empty list.
    EXPECT_FALSE(comboRows(parseComboDefinition(QStringLiteral("_unknown")), 0, &rows, &err));
    EXPECT_FALSE(
        comboRows(parseComboDefinition(QStringLiteral("gr|%d\\gruppe g|g.bez|g.bez = 'x'; drop table kind|")),
                  0, &rows, &err));
}

// Every combo id the forms use has a shipped definition that parses.
TEST(ComboDefinitionText, EveryUsedDefinitionParses)
{
    // Kept by hand: a combo id newly used on a form has to be added here.
    const QStringList used{"gr", "gs", "ko", "fs", "anrede", "adrtitel", "ge", "su", "ja"};
    for (const QString &id : used)
        EXPECT_FALSE(comboDefinitionText(id).isEmpty()) << id.toStdString();
    for (const QString &key : shippedDefinitionKeys(QStringLiteral("cbo"))) {
        ASSERT_TRUE(key.startsWith(QStringLiteral("cbo_"))) << key.toStdString();
        const ComboDefinition d = parseComboDefinition(shippedDefinition(key, QStringLiteral("cbo")));
        // The kind alone does not show that the row source can be read, so reader and select
        // sources also go through their own parser below.
        EXPECT_NE(d.kind, ComboDefinition::None) << key.toStdString();
        if (d.kind == ComboDefinition::Reader) {
            EXPECT_TRUE(parseComboReaderSource(d.rowsource).error.isEmpty()) << key.toStdString();
        }
        if (d.kind == ComboDefinition::Select) {
            EXPECT_TRUE(parseComboSelect(d.rowsource).error.isEmpty()) << key.toStdString();
        }
        // Without widths the number of columns is not known, and the remainder below would divide
        // by zero. With two widths, four cells make two full rows; a fifth would leave a remainder
        // of 1.
        if (d.kind == ComboDefinition::Literal && !d.widths.isEmpty()) {
            // Every row of a literal list is complete.
            EXPECT_EQ(d.rowsource.split(u',').size() % d.widths.size(), 0) << key.toStdString();
            // Counted from 1, so the stored column may equal the number of widths.
            EXPECT_LE(d.storedColumn, d.widths.size()) << key.toStdString();
        }
    }
}
