/*
 * Checks the text that amounts and payment kind codes are expected to turn into. Tables of cases
 * feed one function with Money, plain numbers, text or null, while single checks pin down the
 * smaller formatting variants. Amounts are built in cents or in finer units, so that rounding at
 * half a cent can be tested exactly. The currency test installs its own context first, because the
 * expected currency sign depends on an option set there.
 */
#include "util/appcontext.h"
#include "util/moneytext.h"

#include <gtest/gtest.h>

using namespace kita;

namespace {
Money cents(qint64 c)
{
    return Money::fromCents(c);
}
// A unit is a ten-thousandth of the currency: units(12345) is 1.2345 and is expected as "1,23",
// and units(50) is exactly half a cent.
Money units(qint64 u)
{
    return Money::fromUnits(u);
}
} // namespace

TEST(MoneyText, YToC)
{
    struct Case
    {
        Value amount;
        // Decides what an amount that rounds to zero gives: "0,00" when set, otherwise empty text.
        bool showNull;
        bool noTS;
        const char *expected;
    } cases[] = {
        {cents(123450), false, false, "1.234,50"},
        {cents(-1200), false, false, "-12,00"},
        {cents(123456789), false, false, "1.234.567,89"},
        {cents(-123456789), false, false, "-1.234.567,89"},
        {cents(99999), false, false, "999,99"},
        {cents(100000), false, false, "1.000,00"},
        {cents(123456789), false, true, "1234567,89"},
        {units(50), false, false, "0,01"},   // 0,005 rounds away from zero
        {units(-50), false, false, "-0,01"}, // -0,005 as well
        {units(49), false, false, ""},       // 0,0049 is 0
        {units(-49), true, false, "0,00"},   // no "-0,00"
        {units(12345), false, false, "1,23"},
        {units(12350), false, false, "1,24"},
        {0.005, false, false, "0,01"},
        {-0.005, false, false, "-0,01"},
        {2.675, false, false, "2,68"},
        {1234.5, false, false, "1.234,50"},
        {qint64(7), false, false, "7,00"},
        {"1.234,5", false, false, "1.234,50"},
        {0, false, false, ""},
        {0, true, false, "0,00"},
        {Value(), false, false, ""},
        {Value(), true, false, "0,00"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(YToC(c.amount, c.showNull, c.noTS), QString::fromUtf8(c.expected))
            << c.amount.toString().toStdString();
}

TEST(MoneyText, YToDMESCurrencyAndEmpty)
{
    SimpleContext ctx;
    // Holds the address of ctx, so ctx has to be declared before it and is destroyed after it.
    ScopedAppContext scope(&ctx);
    EXPECT_EQ(YToDMES(cents(123450)), QString("1.234,50 €"));
    EXPECT_EQ(YToDMES(cents(-5)), QString("-0,05 €"));
    EXPECT_EQ(YToDMES(0), QString());
    EXPECT_EQ(YToDMES(0, QString(), true), QString("0,00 €"));
    // An empty argument stays empty even when zero is to be shown.
    EXPECT_EQ(YToDMES(Value(), QString(), true), QString());
    EXPECT_EQ(YToDMES(QString("  "), QString(), true), QString());

    EXPECT_EQ(YToDMES(cents(100), "DM"), QString("1,00 DM"));
    ctx.setOption("dmeuro", "DM");
    EXPECT_EQ(YToDMES(cents(100)), QString("1,00 DM"));
    // A currency text given by the caller wins over the option.
    EXPECT_EQ(YToDMES(cents(100), "EUR"), QString("1,00 €"));

    // The option still says "DM" here, yet YToES is expected to print the euro sign, and it prints
    // zero without a flag.
    EXPECT_EQ(YToES(0), QString("0,00 €"));
    EXPECT_EQ(YToES(cents(123450)), QString("1.234,50 €"));
}

TEST(MoneyText, PlainForms)
{
    EXPECT_EQ(YToCP(cents(123450)), QString("1234.50"));
    EXPECT_EQ(YToCP(cents(-123450)), QString("-1234.50"));
    EXPECT_EQ(YToCP(0), QString());
    EXPECT_EQ(YToCP(0, true), QString("0.00"));

    EXPECT_EQ(ytocents(cents(123450)), QString("123450"));
    EXPECT_EQ(ytocents(units(50)), QString("1"));
    EXPECT_EQ(ytocents(0), QString());

    EXPECT_EQ(astry(cents(123450)), QString("1234,50"));
    EXPECT_EQ(astry(0), QString("0,00"));
    EXPECT_EQ(astryk(cents(1250)), QString("12,50"));
    EXPECT_EQ(astrynn(cents(750)), QString("7,50"));
    // 0.0049 rounds to zero, so the text is empty although the amount is not zero.
    EXPECT_EQ(astrynn(units(49)), QString());
    EXPECT_EQ(astrynn(cents(750), 6), QString("7,50  "));
    EXPECT_EQ(astryp(1234.5), QString("1234.50"));
    EXPECT_EQ(astryp(-3), QString("-3.00"));
    EXPECT_EQ(astryp(3, 6), QString("3.00  "));
}

TEST(MoneyText, FixedWidthFields)
{
    struct Case
    {
        Value amount;
        // Full width of the field, with sign and comma counted in: "-000012,50" has 10 characters.
        int len;
        // Without the comma a further zero fills the gap, so the width stays the same.
        bool hideComma;
        const char *expected;
    } fix[] = {
        {cents(9550), 10, false, "0000095,50"},
        {cents(-1250), 10, false, "-000012,50"},
        {cents(9550), 10, true, "0000009550"},
        {cents(-1250), 10, true, "-000001250"},
        {0, 5, false, "00,00"},
    };
    for (const auto &c : fix)
        EXPECT_EQ(YToCFix(c.amount, c.len, c.hideComma), QString(c.expected)) << c.expected;

    EXPECT_EQ(astryfix(cents(750), 5), QString("07,50"));
    EXPECT_EQ(astryfix(cents(1234567), 10), QString("0012345,67"));
    // Too long for the field: only the rightmost characters stay.
    EXPECT_EQ(astryfix(cents(12345), 5), QString("23,45"));
}

TEST(MoneyText, ListColumnAlignment)
{
    // Two blanks per digit short of 10, then padded to 18 characters.
    EXPECT_EQ(YToLC(cents(123450)), QString("        1234,50   "));
    // "0,05" has 3 digits, 7 short of 10, which makes 14 blanks; with its 4 characters the 18 are
    // already full.
    EXPECT_EQ(YToLC(cents(5)), QString(14, ' ') + "0,05");
    EXPECT_EQ(YToLC(cents(123456789012)), QString("1234567890,12     "));
    EXPECT_EQ(YToLC(0), QString(18, ' '));
    EXPECT_EQ(YToLC(Value()), QString(18, ' '));
    EXPECT_EQ(YToLC(0, 6), QString(10, ' '));
    // 4 digits are 2 short of 6: 4 blanks, 5 characters of text and 1 blank of padding make a
    // column of 10.
    EXPECT_EQ(YToLC(cents(1000), 6), QString("    10,00 "));
}

TEST(MoneyText, PayKind)
{
    EXPECT_EQ(getZABez("L"), QString("LS"));
    EXPECT_EQ(getZABez("Ü"), QString("ÜW"));
    EXPECT_EQ(getZABez("B"), QString("bar"));
    // Unknown and empty codes give three blanks instead of empty text.
    EXPECT_EQ(getZABez("X"), QString("   "));
    EXPECT_EQ(getZABez(""), QString("   "));
}
