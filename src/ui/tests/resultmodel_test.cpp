/*
 * Checks how values become text and how ResultTableModel presents a query result. The first test
 * runs displayText over a table of values and styles. The other two feed the same two-row result
 * from children() into the model, once through column definitions set before the rows and once
 * with the result's own columns. They read it back through the Qt model interface, so text, typed
 * value and row key are checked side by side.
 */
#include "ui/displaytext.h"
#include "ui/resultmodel.h"

#include <gtest/gtest.h>

using namespace kita;

namespace {

TEST(DisplayText, EachStyleShowsTheValueAsItsListsDo)
{
    // 123450 cents are 1234,50. List and Display give that text bare, while Stored pads it on the
    // left to twelve characters, five blanks and seven signs.
    const Value money(Money::fromCents(123450));
    const Value number(2.5);
    const Value date(QDate(2025, 3, 7));
    const Value stamp(QDateTime(QDate(2025, 3, 7), QTime(8, 5, 0)));
    const Value padded(QStringLiteral("  Rot "));
    struct Case
    {
        Value value;
        TextStyle style;
        QString text;
    } cases[] = {
        {Value(), TextStyle::List, ""},
        {Value(), TextStyle::Raw, ""},
        {date, TextStyle::List, "07.03.2025"},
        {Value(QDate()), TextStyle::List, ""},
        {stamp, TextStyle::List, "07.03.2025 08:05:00"},
        {money, TextStyle::List, "1234,50"},
        {money, TextStyle::Stored, "     1234,50"},
        {money, TextStyle::Display, "1234,50"},
        {number, TextStyle::List, "2,5000"},
        {Value(qint64(42)), TextStyle::List, "42"},
        {Value(true), TextStyle::List, ".T."},
        {Value(false), TextStyle::Display, "nein"},
        {Value(true), TextStyle::Display, "ja"},
        {padded, TextStyle::List, "Rot"},
        {padded, TextStyle::Stored, "Rot"},
        {padded, TextStyle::Raw, "  Rot "},
        {Value(QStringLiteral("0830")), TextStyle::List, "0830"}, // times as stored, hhmm
    };
    // The streamed text of the value tells which row of the table failed.
    for (const Case &c : cases)
        EXPECT_EQ(displayText(c.value, c.style), c.text) << c.value.toString().toStdString();
}

// The second row has a null date and a zero amount, and the first name ends in a blank, so the
// callers can see empty cells and trimming.
QueryResult children()
{
    QueryResult r;
    r.columns = {{QStringLiteral("kindnr"), u'I'},
                 {QStringLiteral("name"), u'C', 30},
                 {QStringLiteral("geburt"), u'D'},
                 {QStringLiteral("beitrag"), u'Y'}};
    r.rows = {
        {Value(qint64(7)), Value(QStringLiteral("Kern ")), Value(QDate(2021, 5, 2)),
         Value(Money::fromCents(9900))},
        {Value(qint64(9)), Value(QStringLiteral("Arslan")), Value(QDate()), Value(Money::fromCents(0))}};
    return r;
}

TEST(ResultModel, ColumnsOfTheListDefinitionShowFieldsAndExpressionsWithTheRowKey)
{
    ResultTableModel m;
    // The third column has no field and is computed from its expression. The fourth names a field
    // that children() lacks and must show empty text, not fail.
    m.setColumns({{QStringLiteral("Name"), QStringLiteral("name")},
                  {QStringLiteral("Geboren"), QStringLiteral("geburt")},
                  {QStringLiteral("Kurz"), QString(), QStringLiteral("upper(name)")},
                  {QStringLiteral("Fehlt"), QStringLiteral("nichtda")}});
    EXPECT_EQ(m.columnCount(), 4);
    EXPECT_EQ(m.rowCount(), 0);
    EXPECT_EQ(m.headerData(2, Qt::Horizontal).toString(), QStringLiteral("Kurz"));

    m.setRows(children(), QStringLiteral("kindnr"));
    ASSERT_EQ(m.rowCount(), 2);
    const auto text = [&](int row, int col) { return m.index(row, col).data().toString(); };
    EXPECT_EQ(text(0, 0), QStringLiteral("Kern"));
    EXPECT_EQ(text(0, 1), QStringLiteral("02.05.2021"));
    EXPECT_EQ(text(0, 2), QStringLiteral("KERN"));
    EXPECT_EQ(text(1, 1), QString());
    EXPECT_EQ(text(1, 3), QString());
    // value() hands back the typed date, where data() gives its text.
    EXPECT_EQ(m.value(0, 1).toDate(), QDate(2021, 5, 2));
    // The row's key, kindnr 9, sits behind each of the four columns, even the one whose field is
    // missing.
    for (int col = 0; col < 4; ++col)
        EXPECT_EQ(m.index(1, col).data(Qt::UserRole).toLongLong(), 9);

    m.clearRows();
    EXPECT_EQ(m.rowCount(), 0);
    EXPECT_EQ(m.columnCount(), 4);
}

TEST(ResultModel, TheResultsOwnColumnsUnderTheirNamesKeyedByTheFirst)
{
    ResultTableModel m(TextStyle::Display);
    m.setResult(children());
    EXPECT_EQ(m.columnCount(), 4);
    EXPECT_EQ(m.headerData(3, Qt::Horizontal).toString(), QStringLiteral("beitrag"));
    EXPECT_EQ(m.index(0, 3).data().toString(), QStringLiteral("99,00"));
    // No key field is passed to setResult, so the first column, kindnr, supplies the key.
    EXPECT_EQ(m.key(1).toInt(), 9);
    EXPECT_FALSE(m.index(0, 0).data(Qt::EditRole).isValid());
    EXPECT_FALSE(m.flags(m.index(0, 0)).testFlag(Qt::ItemIsEditable));
}

} // namespace
