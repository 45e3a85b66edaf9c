#pragma once

#include "util/money.h"

#include <QtGlobal>
#include <compare>

namespace kita {

// An amount kept exact through a computation whose figures are rounded only where they
// are shown or stored: fixed point in 1/10^8 (about +-92 billion euros), never a double.
// Products and quotients are rounded half away from zero to 1/10^8; toMoney rounds once.
class PreciseMoney
{
public:
    static constexpr qint64 kScale = 100000000;

    constexpr PreciseMoney() = default;
    static constexpr PreciseMoney fromUnits(qint64 units)
    {
        PreciseMoney p;
        p.m_units = units;
        return p;
    }
    static constexpr PreciseMoney fromMoney(Money m)
    {
        return fromUnits(m.units() * (kScale / Money::kScale));
    }
    static constexpr PreciseMoney fromWhole(qint64 euros) { return fromUnits(euros * kScale); }

    constexpr qint64 units() const { return m_units; }
    constexpr bool isZero() const { return m_units == 0; }
    // Rounded half away from zero to the given decimals (0..4) of Money.
    Money toMoney(int decimals = 2) const;
    // Rounded half away from zero to the given decimals (0..8), still exact.
    PreciseMoney rounded(int decimals) const;

    // The product with a factor of the booking data (weighted hours and children, kept
    // as double there): the factor counts to 9 decimals, which no binary error of such
    // a sum reaches, so 4.5 x 0.288 is 1.296 and not 1.29599999...
    PreciseMoney operator*(double factor) const;
    constexpr PreciseMoney operator*(qint64 n) const { return fromUnits(m_units * n); }
    // Quotient rounded half away from zero; division by zero gives 0.
    PreciseMoney operator/(qint64 n) const;
    // this x num / den in one step, rounded half away from zero; 0 when den is 0.
    PreciseMoney muldiv(qint64 num, qint64 den) const;

    constexpr PreciseMoney operator-() const { return fromUnits(-m_units); }
    constexpr PreciseMoney operator+(PreciseMoney o) const { return fromUnits(m_units + o.m_units); }
    constexpr PreciseMoney operator-(PreciseMoney o) const { return fromUnits(m_units - o.m_units); }
    PreciseMoney &operator+=(PreciseMoney o)
    {
        m_units += o.m_units;
        return *this;
    }
    constexpr auto operator<=>(const PreciseMoney &) const = default;
    constexpr bool operator==(const PreciseMoney &) const = default;

private:
    qint64 m_units = 0;
};

} // namespace kita
