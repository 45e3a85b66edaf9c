/*
 * Tests currency amounts and the variant value type that carries them. An amount is a 64-bit count
 * of units, 10000 to one, so 12.50 is 125000 units. The money tests cover rounding, reading from
 * doubles and from German text, and division. The value tests cover the type letters, the empty
 * value of each type and assignment between kinds.
 */
#include "util/money.h"
#include "util/value.h"

#include <cmath>
#include <cstdio>
#include <gtest/gtest.h>

using namespace kita;

TEST(Money, RoundsHalfAwayFromZero)
{
    struct Case
    {
        qint64 units;
        qint64 cents;
    } cases[] = {
        {12345, 123},            // 1,2345 -> 1,23
        {12350, 124},            // 1,2350 -> 1,24
        {-12350, -124},          // -1,2350 -> -1,24
        {-12349, -123}, {50, 1}, // 0,0050 -> 0,01
        {-50, -1},      {49, 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Money::fromUnits(c.units).cents(), c.cents) << c.units;
}

// 2.675 has no exact double and lies just below that figure; rounding straight to cents could give
// 2.67. fromDouble first settles on 26750 units, from which rounded(2) gets 2.68.
TEST(Money, FromDoubleAndParse)
{
    EXPECT_EQ(Money::fromDouble(2.675).rounded(2), Money::fromCents(268));
    EXPECT_EQ(Money::fromDouble(1.005).rounded(2), Money::fromCents(101));
    EXPECT_EQ(Money::fromDouble(-0.125).rounded(2), Money::fromCents(-13));
    EXPECT_EQ(Money::parse(u"1.234,56"), Money::fromCents(123456));
    EXPECT_EQ(Money::parse(u"-12,5"), Money::fromCents(-1250));
    // Beyond the currency range there is no amount, never a wrapped one.
    for (const char16_t *t : {u"9999999999999999,99", u"12345678901234567890", u"-922337203685478",
                              u"99999999999999999999999999999999999999999"})
        EXPECT_EQ(Money::parse(t), std::nullopt) << QString::fromUtf16(t).toStdString();
    // The last amount that fits: its units are the largest 64-bit number. One whole unit of
    // currency more would overflow.
    EXPECT_EQ(Money::parse(u"922337203685477,5807"), Money::fromUnits(9223372036854775807LL));
    EXPECT_EQ(Money::parse(u"-922.337.203.685.477,58"), Money::fromUnits(-9223372036854775800LL));
    // A single dot with two digits after it is a decimal point, while repeated dots are thousands
    // separators. A fifth decimal is rounded, so 12,34567 becomes 123457 units.
    EXPECT_EQ(Money::parse(u"1234.56"), Money::fromCents(123456));
    EXPECT_EQ(Money::parse(u"1.234.567"), Money::fromWhole(1234567));
    EXPECT_EQ(Money::parse(u"12,34567"), Money::fromUnits(123457));
    EXPECT_FALSE(Money::parse(u"abc"));
    EXPECT_FALSE(Money::parse(u""));
    EXPECT_EQ(Money::fromUnits(-12345000).toPlainString(2), QString("-1234.50"));
}

namespace {

// The rounding of a double to units through its 15-digit text alone, the way every amount
// was rounded before whole numbers of units were taken as they stand.
qint64 unitsThroughText(double v)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.15g", v);
    const double clean = std::strtod(buf, nullptr);
    // The multiplication can bring back noise in the last binary digits, so the product goes
    // through the text a second time before the half is decided.
    std::snprintf(buf, sizeof buf, "%.15g", clean * 10000.0);
    const double r = std::round(std::strtod(buf, nullptr)) / 10000.0;
    // The cast cuts off decimals, so half a unit is added in the direction of the sign to reach
    // the nearest whole number.
    return qint64(r * 10000.0 + (v >= 0 ? 0.5 : -0.5));
}

} // namespace

// The table holds the cases worth reading, and the loop then compares fromDouble with
// unitsThroughText for seven values per k. It uses ASSERT to stop at the first difference, as a
// general error would otherwise report millions of lines.
TEST(Money, FromDoubleRoundsAsThePersonReadsIt)
{
    const struct
    {
        double value;
        qint64 units;
    } cases[] = {
        {37.5, 375000},
        {-12.25, -122500},
        {0.0, 0},
        {-0.0, 0},
        {1.00005, 10001}, // half a unit away from zero
        {-1.00005, -10001},
        {0.00005, 1},
        {0.00004, 0},
        {-0.00005, -1},
        {2.675, 26750},
        {0.1 + 0.2, 3000}, // 0.30000000000000004 read as 0.3
        {42.33, 423300},
        {1.23456, 12346},
        {123456789.1234, 1234567891234},
        {999999999.9999, 9999999999999},
        {1e9, 10000000000000},
        {-1e9, -10000000000000},
        {12345678901.23, 123456789012300},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Money::fromDouble(c.value).units(), c.units) << c.value;
    // Every hundredth, ten-thousandth and quarter in a wide range, as through the text.
    for (int k = -200000; k <= 200000; ++k)
        for (const double v :
             {k / 100.0, k * 0.01, k / 10000.0, k * 0.0001, k * 0.25, k / 3.0, k * 1000.0 + 0.5})
            ASSERT_EQ(Money::fromDouble(v).units(), unitsThroughText(v)) << v;
}

// Division rounds to the nearest unit: 100000 units / 3 is 33333. Dividing by zero gives an empty
// amount here, whereas the expression betrag / 0 is reported as a failure. Amount by amount is a
// ratio, 10.00 / 4.00 = 2.5.
TEST(Money, Arithmetic)
{
    const Money a = Money::fromCents(1000);
    EXPECT_EQ(a / 3, Money::fromUnits(33333));
    EXPECT_EQ(Money::fromCents(-1000) / 3, Money::fromUnits(-33333));
    EXPECT_EQ(Money::fromCents(1) / 2, Money::fromUnits(50));
    EXPECT_EQ(a * 0.5, Money::fromCents(500));
    EXPECT_EQ(a / qint64(0), Money());
    EXPECT_DOUBLE_EQ(a / Money::fromCents(400), 2.5);
}

TEST(Value, TypesAndEmptyValues)
{
    EXPECT_EQ(Value().type(), QChar('X'));
    EXPECT_EQ(Value(true).type(), QChar('L'));
    EXPECT_EQ(Value(3).type(), QChar('I'));
    EXPECT_EQ(Value(3.5).type(), QChar('N'));
    EXPECT_EQ(Value(Money::fromCents(5)).type(), QChar('Y'));
    EXPECT_EQ(Value(QDate(2025, 1, 1)).type(), QChar('D'));
    EXPECT_EQ(Value(QDateTime()).type(), QChar('T'));
    EXPECT_EQ(Value("x").type(), QChar('C'));
    EXPECT_EQ(Value::memo("x").type(), QChar('M'));
    // An empty value still knows its type; an empty date, for instance, is of type D and not the
    // untyped X.
    for (QChar t : QString("CMNIYDTL"))
        EXPECT_EQ(Value::emptyOf(t).type(), t);
    EXPECT_FALSE(Value::emptyOf('D').toDate().isValid());
    EXPECT_EQ(Value("12,50").toMoney(), Money::fromCents(1250));
    EXPECT_EQ(Value("2025-03-05").toDate(), QDate(2025, 3, 5));
    EXPECT_EQ(Value("05.03.2025").toDate(), QDate(2025, 3, 5));
}

// A value assigned (copied or moved) over another takes the other's kind and content,
// whether the two held the same kind or not, a memo's mark with it.
TEST(Value, AnAssignedValueTakesTheKindAndContentOfTheOther)
{
    const QDateTime stamp(QDate(2025, 12, 24), QTime(10, 0));
    const Value values[] = {Value(),
                            Value(true),
                            Value(false),
                            Value(7),
                            Value(0),
                            Value(7.5),
                            Value(Money::fromCents(5)),
                            Value(QDate(2025, 1, 1)),
                            Value(QDate()),
                            Value(stamp),
                            Value(QDateTime()),
                            Value("Anna"),
                            Value("Bert"),
                            Value::memo("Anna")};
    // Runs through all 14 x 14 pairs, including each value over an equal one. The type is checked
    // as well because "Anna" as text and as memo differ in their mark.
    for (const Value &from : values) {
        for (const Value &to : values) {
            Value copied = to;
            copied = from;
            EXPECT_EQ(copied, from);
            EXPECT_EQ(copied.type(), from.type());
            Value moved = to;
            Value source = from;
            moved = std::move(source);
            EXPECT_EQ(moved, from);
            EXPECT_EQ(moved.type(), from.type());
        }
    }
    Value self("Anna");
    const Value &same = self;
    // Here source and target are the same object. An assignment that cleared the target first
    // would lose the text it is about to copy.
    self = same;
    EXPECT_EQ(self.toString(), u"Anna");
}
