#pragma once

#include <QString>
#include <QtGlobal>
#include <compare>
#include <optional>

namespace kita {

// Fixed-point amount in 1/10000, like the table engine's currency type. Money is
// never carried in a double; conversions from double round half away from zero.
class Money
{
public:
    static constexpr qint64 kScale = 10000;

    constexpr Money() = default;

    static constexpr Money fromUnits(qint64 units)
    {
        Money m;
        m.m_units = units;
        return m;
    }
    static constexpr Money fromCents(qint64 cents) { return fromUnits(cents * 100); }
    static constexpr Money fromWhole(qint64 euros) { return fromUnits(euros * kScale); }
    // Rounded half away from zero to 1/10000; 0 outside the currency range.
    static Money fromDouble(double value);
    // Whether the number lies within the currency range (about +-9.2e14).
    static bool inRange(double value);
    // Reads "1.234,56", "-12,5", "1234.56", "12" (blanks ignored); a text holding
    // both separators takes the last one as the decimal separator. nullopt when no number
    // and for an amount beyond the currency range.
    static std::optional<Money> parse(QStringView text);

    constexpr qint64 units() const { return m_units; }
    double toDouble() const { return double(m_units) / kScale; }
    // Rounded half away from zero to the given number of decimals (0..4).
    Money rounded(int decimals = 2) const;
    // Whole cents, rounded half away from zero.
    qint64 cents() const { return rounded(2).m_units / 100; }
    constexpr bool isZero() const { return m_units == 0; }
    constexpr bool isNegative() const { return m_units < 0; }
    Money abs() const { return fromUnits(m_units < 0 ? -m_units : m_units); }

    // Plain technical text with point and 4 decimals ("-1234.5000"), for storage.
    QString toPlainString(int decimals = 4) const;

    constexpr Money operator-() const { return fromUnits(-m_units); }
    constexpr Money operator+(Money o) const { return fromUnits(m_units + o.m_units); }
    constexpr Money operator-(Money o) const { return fromUnits(m_units - o.m_units); }
    Money &operator+=(Money o)
    {
        m_units += o.m_units;
        return *this;
    }
    Money &operator-=(Money o)
    {
        m_units -= o.m_units;
        return *this;
    }
    constexpr Money operator*(qint64 n) const { return fromUnits(m_units * n); }
    // Product rounded half away from zero to 1/10000.
    Money operator*(double factor) const;
    // Quotient rounded half away from zero to 1/10000; division by zero gives 0.
    Money operator/(qint64 n) const;
    // Ratio of two amounts; 0 when o is zero.
    double operator/(Money o) const;

    constexpr auto operator<=>(const Money &) const = default;
    constexpr bool operator==(const Money &) const = default;

private:
    qint64 m_units = 0;
};

// Integer division rounding half away from zero.
constexpr qint64 divRoundHalfAway(qint64 num, qint64 den)
{
    if (den == 0)
        return 0;
    if (den < 0) {
        num = -num;
        den = -den;
    }
    const qint64 q = num / den;
    const qint64 r = num % den;
    if (r == 0)
        return q;
    if (num > 0)
        return (2 * r >= den) ? q + 1 : q;
    return (-2 * r >= den) ? q - 1 : q;
}

// Rounds half away from zero to the given decimals; guards the binary
// representation error (2.675 counts as 2.675, not 2.67499...).
double roundHalfAway(double value, int decimals = 0);

} // namespace kita
